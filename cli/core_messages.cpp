/*
 * Looks up English sentences by numeric text id and builds the tool's messages from them. One
 * constant array holds the pairs, and a hash made from it on first use answers the lookups. A
 * notice is worded by finding its sentence, turning each argument into a literal or a second
 * lookup, filling the placeholders, and then doing the same for the notices chained to it. An id
 * without an entry gives a fallback sentence with its number. Failure reports use fixed sentences
 * of their own and need no lookup.
 */
#include "core_messages.h"

#include <QHash>

#include "string_table.h"
#include "text_ids.h"

namespace aq50::cli {
namespace {

// A plain pair of id and literal keeps the array constexpr, so its ids can be checked while
// compiling. The text pointers refer to string literals and need no owner.
struct English {
  int id;
  const char* text;  // %1, %2: the values of the text's %1, %2
};

// Every notice the detection, the device access, the download, the recording
// start and the device settings can hand over, and the texts of the table
// they name as values (field names).
constexpr English kEnglish[] = {
    // Talking to loggers.
    {kTextBusy, "another operation is communicating with the loggers; try again"},
    {kTextRecordingRefused, "the logger is recording and takes no settings; stop the recording first"},
    {kTextCommunicationFailed, "the communication failed"},
    {kTextNoLoggerConnected, "no logger is connected"},
    {kTextReportHead, "communication or setting failed"},
    {kTextReportIntro, "communication failed with these loggers:"},
    {kTextTimerFailed, "the timer could not be made; the current value monitor does not run"},
    {kTextNoBridgeAccess,
     "the USB serial bridge %1 may not be opened, so no logger can be reached: give yourself access to it "
     "and plug the logger in again"},
    // Download.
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
    {kTextReplaceFile, "%1 exists already; replace it?"},
    {kTextGraphNotStarted, "the graph viewer could not be started"},
    {kTextGraphNotOpened, "the graph could not be opened; start the graph viewer from the menu"},
    {kTextCannotExit, "a download is running; the program cannot end now"},
    // Choosing loggers for a command.
    {kTextSelectToSet, "choose the loggers to set"},
    {kTextSelectOneToSet, "choose exactly one logger to set"},
    {kTextSelectOneToAdjust, "choose exactly one logger to adjust"},
    {kTextSelectToMonitor, "choose the loggers to monitor"},
    {kTextManySelected, "several loggers are chosen; they will all get the same settings. Go on?"},
    {kTextHelpFailed, "the help file <TavlonWin.chm> cannot be opened"},
    // Recording start and stop.
    {kTextSelectToCommunicate, "choose the loggers to talk to"},
    {kTextSelectOneToReceive, "choose exactly one logger to read the settings from"},
    {kTextSettingsReceived, "the settings were read"},
    {kTextButtonStartNote, "the last recording was started with the logger's button (manual start)"},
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
    {kTextLowerAboveUpper, "the lower limit is above the upper limit"},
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
    // Texts that stand as values in the notices above: the names' fields and
    // the characters a device name may not hold.
    {kTextFieldDeviceName, "device name"},
    {kTextFieldCh1, "Ch.1 name"},
    {kTextFieldCh2, "Ch.2 name"},
    {kTextFieldCh3, "Ch.3 name"},
    {kTextRecFieldCh1, "Ch.1 name"},
    {kTextRecFieldCh2, "Ch.2 name"},
    {kTextRecFieldCh3, "Ch.3 name"},
    {kTextForbiddenChars, "\\/:,;*?\"<>|.&#"},
};

// Compares each pair of entries once, as j starts after i: three entries give the pairs 0-1, 0-2
// and 1-2. Only ids count, so two ids may share one wording, as the two sets of channel field
// names do.
constexpr bool IdsAreUnique() {
  constexpr auto n = sizeof(kEnglish) / sizeof(kEnglish[0]);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (kEnglish[i].id == kEnglish[j].id) return false;
  return true;
}
// Stops the build on a repeated id. Without it the hash would silently keep just the later text,
// because QHash::insert replaces the value of a key it already holds.
static_assert(IdsAreUnique(), "every id of the English table must appear once");

// The hash is filled by the lambda on the first call and is the same object from then on. A
// function-local static is initialised once even when threads race to it, and the returned
// reference stays valid until the program's static objects are destroyed.
const QHash<int, QString>& Table() {
  static const QHash<int, QString> table = [] {
    QHash<int, QString> t;
    for (const English& e : kEnglish) t.insert(e.id, QString::fromUtf8(e.text));
    return t;
  }();
  return table;
}

// Keeps the id visible in the output, so the entry to add to the table can be found from a printed
// message.
QString Untranslated(int id) {
  return QStringLiteral("(message %1 of the main program, which has no English text here)").arg(id);
}

}  // namespace

// Hands back the raw text, so a caller that prints it must fill any placeholders first. An unknown
// id is an ordinary result here, not an error; the fallback wording is left to the caller.
std::optional<QString> EnglishText(int id) {
  const auto it = Table().constFind(id);
  if (it == Table().constEnd()) return std::nullopt;
  return *it;
}

// Walks the array rather than the hash, so the ids come in the order the entries are written.
std::vector<int> EnglishIds() {
  std::vector<int> ids;
  for (const English& e : kEnglish) ids.push_back(e.id);
  return ids;
}

// Words the notice itself first and then the ones chained to it, calling itself for each. For
// example, a notice with the chained notices B and C, where B has D chained to it, prints four
// lines: the notice, B, D, C.
QString EnglishNotice(const Notice& notice) {
  const std::optional<QString> text = EnglishText(notice.id);
  // An unknown id gives the fallback alone: neither its values nor the chained notices are added.
  if (!text) return Untranslated(notice.id);
  QStringList values;
  for (const NoticeArg& arg : notice.args) {
    // A text id of 0 marks a literal value; any other id is looked up. For kTextNameTooLong with
    // the literal 16 and the id kTextFieldCh1, the values are "16" and "Ch.1 name", which makes
    // "at most 16 bytes: Ch.1 name". The order of the arguments decides which placeholder each one
    // fills, so none may be skipped.
    if (arg.textId == 0) {
      values << arg.value;
    } else {
      values << EnglishText(arg.textId).value_or(Untranslated(arg.textId));
    }
  }
  QString english = res::FormatText(*text, values);
  for (const Notice& next : notice.more) english += QLatin1Char('\n') + EnglishNotice(next);
  return english;
}

// Starts with a fixed heading, which stands alone when the report lists no logger. Lines are
// joined by a leading newline, so the text ends without one.
QString EnglishFailureReport(const FailureReport& report) {
  QString english = QStringLiteral("communication or setting failed with these loggers:");
  for (const FailedLogger& logger : report.loggers) {
    english += QStringLiteral("\n%1 %2: error code %3").arg(LoggerIdText(logger.id), logger.name).arg(logger.code);
  }
  // The recording code is optional and is read only inside this check. Its note comes once, after
  // all the loggers, however many of them were refused.
  if (report.recordingCode) {
    english += QStringLiteral("\n(error code %1: the logger is recording and takes no settings)")
                   .arg(*report.recordingCode);
  }
  return english;
}

}  // namespace aq50::cli
