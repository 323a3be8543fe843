#include "core_messages.h"

#include <QRegularExpression>

#include "string_table.h"
#include "text_ids.h"

namespace aq50::cli {
namespace {

struct English {
  int id;
  const char* text;  // %1, %2: the values of the text's %1, %2
};

// Every message the detection, the device access, the download, the
// recording start and the device settings show.
constexpr English kEnglish[] = {
    {kTextBusy, "another operation is communicating with the loggers; try again"},
    {kTextRecordingRefused, "the logger is recording and takes no settings; stop the recording first"},
    {kTextSelectLoggers, "choose the loggers to download"},
    {kTextDownloadCancelled, "the download was cancelled"},
    {kTextDownloadDone, "the download of the recorded data is finished"},
    {kTextNoRecordedData, "[%1] holds no recorded data"},
    {kTextSaveFailed, "the file could not be saved"},
    {kTextNoFileNoGraph,
     "no file was made, so no graph can be opened: the save folder may not be writable, or the disk may be full"},
    {kTextHoursOutOfRange, "the hours to download must be 1 to 99999"},
    {kTextSelectFolderRows, "choose the loggers to set"},
    {kTextFolderTooLong, "the folder name is too long"},
    {kTextCommunicationFailed, "the communication failed"},
    {kTextNoLoggerConnected, "no logger is connected"},
    {kTextReportHead, "communication or setting failed"},
    {kTextReportIntro, "communication failed with these loggers:"},
    // Recording start and stop.
    {kTextSelectToCommunicate, "choose the loggers to talk to"},
    {kTextRecordingStarted, "the chosen loggers started recording"},
    {kTextRecordingReserved, "the chosen loggers' start is reserved"},
    {kTextStopQuestion, "stop the chosen loggers' recording?"},
    {kTextRecordingStopped, "the chosen loggers stopped recording"},
    {kTextStartInPast, "the reserved start is not later than now"},
    {kTextBadInterval, "the recording interval is not valid"},
    {kTextNamesEmpty, "every name needs at least one character"},
    {kTextNameTooLong, "at most %1 bytes: %2"},
    {kTextNameNotShiftJis, "a character the logger cannot store: %1"},
    {kTextConfirmRecStart, "starting erases the data the loggers hold; start?"},
    // Device settings.
    {kTextNamesMissing, "enter the device name and the channel names"},
    {kTextDeviceNameChars, "the device name may not hold double-byte characters, %1 or blanks"},
    {kTextSendDone, "the settings were sent"},
    {kTextLoggerVanished, "a logger left before it could be set; it was not set"},
    {kTextReadSettingFailed, "the setting could not be read"},
    {kTextAutoCalStopQuestion, "auto-calibration needs the recording stopped; go on?"},
    {kTextRecordsWillBeErased, "starting a recording erases the data the logger holds"},
    {kTextPowerOff, "unplug the AC adapter and switch POWER off"},
    {kTextPowerOn, "plug the AC adapter in and switch POWER on; recording starts"},
    {kTextSettingDone, "the setting is done"},
    {kTextSendFailed, "sending failed"},
    {kTextNotANumber, "enter a number"},
    {kTextOutOfRange, "the value is out of range"},
};

// A text of the table as a pattern: its numbered fields (%1, %2) catch the
// values it was given.
QRegularExpression PatternOf(const QString& format) {
  // escape() has written the fields as "\%1", "\%2".
  QString pattern = QRegularExpression::escape(format);
  pattern.replace(QRegularExpression(QStringLiteral("\\\\%\\d")), QStringLiteral("(.*)"));
  return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'),
                            QRegularExpression::DotMatchesEverythingOption);
}

// The error report: its head, its intro, one line a logger, and a note when
// a logger was recording.
QString EnglishReport(const QString& text) {
  QString english = QStringLiteral("communication or setting failed with these loggers:");
  const QRegularExpression line = PatternOf(res::Text(kTextReportLine).trimmed());
  for (const QString& row : text.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch match = line.match(row.trimmed());
    if (!match.hasMatch()) continue;
    english += QStringLiteral("\n%1 %2: error code %3").arg(match.captured(2), match.captured(1), match.captured(3));
  }
  return english;
}

}  // namespace

QString EnglishCoreMessage(const QString& text) {
  const QString head = res::Text(kTextReportHead);
  if (text.startsWith(head) && text.size() > head.size()) return EnglishReport(text);
  for (const English& english : kEnglish) {
    const QRegularExpressionMatch match = PatternOf(res::Text(english.id)).match(text);
    if (!match.hasMatch()) continue;
    QString out = QString::fromUtf8(english.text);
    for (int i = 1; i <= match.lastCapturedIndex(); ++i) out = out.arg(match.captured(i));
    return out;
  }
  return QStringLiteral("(a message of the main program that has no English text here)");
}

}  // namespace aq50::cli
