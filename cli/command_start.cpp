// start and stop: the recording start tab's operations from the command line,
// through the same core: the same checks in the same order, the same commands
// to every chosen logger in list order. The options are turned into the
// tab's form and checked before any logger is looked for.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

#include "commands.h"
#include "core_messages.h"
#include "csv_export.h"
#include "result_text.h"
#include "terminal_ui.h"
#include "outcome_wait.h"
#include "output.h"
#include "recording_session.h"
#include "text_codec.h"
#include "text_ids.h"

namespace aq50::cli {
namespace {

using recording::Outcome;
using recording::RecordingForm;

// "10s", "10sec", "1m", "1min", "60m": seconds of an interval the logger knows.
std::optional<int> IntervalIndex(const std::string& text) {
  const QString t = QString::fromStdString(text).trimmed().toLower();
  qsizetype digits = 0;
  while (digits < t.size() && t[digits].isDigit()) ++digits;
  // No leading digit refuses "m" and "-5s". The limit of four digits keeps the product in range:
  // 9999 minutes are 599940 seconds, which an int holds.
  if (digits == 0 || digits > 4) return std::nullopt;
  const int number = t.left(digits).toInt();
  // Whatever follows the digits must be a unit exactly, so "1.5m" leaves ".5m" and is refused
  // below.
  const QString unit = t.mid(digits);
  int seconds = 0;
  if (unit == "s" || unit == "sec") {
    seconds = number;
  } else if (unit == "m" || unit == "min") {
    seconds = number * 60;
  } else {
    return std::nullopt;
  }
  // "60m" gives 60 and "m", so 3600 seconds are looked up. "60s" and "1m" both come to 60 and
  // therefore to the same index. Seconds that the logger has no interval for come back as
  // kNoInterval.
  const int index = recording::IndexFromIntervalSeconds(seconds);
  if (index == recording::kNoInterval) return std::nullopt;
  return index;
}

// Written in the form IntervalIndex reads: 10 seconds become "10s" and 3600 become "60m", so a
// choice can be copied from the error message into the option.
QString IntervalChoices() {
  QStringList out;
  for (const recording::IntervalItem& item : recording::kIntervals) {
    out << (item.seconds < 60 ? QStringLiteral("%1s").arg(item.seconds) : QStringLiteral("%1m").arg(item.seconds / 60));
  }
  return out.join(QStringLiteral(", "));
}

// The problem of a form in the tool's words.
QString FormProblemText(int textId) {
  // The problems listed here are reworded to name the option to change; the rest keep the core's
  // own message, in English.
  switch (textId) {
    case kTextStartInPast:
      return QStringLiteral("--at: the start time must lie after now");
    case kTextBadInterval:
      return QStringLiteral("--interval: no interval chosen");
    case kTextNamesEmpty:
      return QStringLiteral("--names: each of the four names needs at least one character");
    default:
      return EnglishNotice(Notice(textId));
  }
}

// Indexed by the field of a NameProblem, so the order must stay that of the form's names: device
// first, then the channels.
const char* const kFieldNames[] = {"device name", "Ch.1 name", "Ch.2 name", "Ch.3 name"};

// The form of the options, or nullopt after the usage error.
std::optional<RecordingForm> FormOf(const StartOptions& options) {
  // Each refusal prints its own error before returning, so the caller has only the exit code to
  // add.
  RecordingForm form;
  const std::optional<int> index = IntervalIndex(options.interval);
  if (!index) {
    PrintError(QStringLiteral("--interval %1: not an interval of the logger (%2)")
                   .arg(QString::fromStdString(options.interval), IntervalChoices()));
    return std::nullopt;
  }
  form.intervalIndex = *index;
  form.oneTime = options.oneTime;
  form.powerSaving = options.powerSaving;
  if (options.powerSaving && !options.oneTime) {
    PrintError(QStringLiteral("--power-saving: only with --one-time"));
    return std::nullopt;
  }
  if (!options.at.empty()) {
    // Date and time apart: a local time skipped by a change to summer time
    // is no date-time of its own, and the start's rule places it.
    const QStringList parts = QString::fromStdString(options.at).simplified().split(QLatin1Char(' '));
    // simplified() has already reduced runs of blanks to one, so extra spaces do no harm. Any
    // number of parts other than two yields an invalid date and time, and the one test below
    // catches that together with text that does not parse.
    const QDate date = parts.size() == 2 ? QDate::fromString(parts[0], QStringLiteral("yyyy-MM-dd")) : QDate();
    const QTime time = parts.size() == 2 ? QTime::fromString(parts[1], QStringLiteral("HH:mm")) : QTime();
    if (!date.isValid() || !time.isValid()) {
      PrintError(QStringLiteral("--at %1: not a date and time \"YYYY-MM-DD HH:MM\"").arg(QString::fromStdString(options.at)));
      return std::nullopt;
    }
    form.reserved = true;
    form.reservedDate = date;
    form.reservedTime = time;
  }
  if (options.namesGiven) {
    const QStringList parts = QString::fromStdString(options.names).split(QLatin1Char(','));
    // Empty parts count, so "dev,,b,c" passes this test; empty names are a matter for the checks
    // further down. A comma cannot be part of a name.
    if (parts.size() != recording::kNameFields) {
      PrintError(QStringLiteral("--names: four names separated by commas: \"device,ch1,ch2,ch3\""));
      return std::nullopt;
    }
    form.setNames = true;
    // The parts are taken untrimmed: "dev, a" gives a second name that begins with a space.
    for (int k = 0; k < recording::kNameFields; ++k) form.names[static_cast<size_t>(k)] = parts[k];
    // A control character would reach every screen that shows the name.
    if (std::any_of(parts.begin(), parts.end(), [](const QString& part) {
          return std::any_of(part.begin(), part.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
        })) {
      PrintError(QStringLiteral("--names: control characters are not allowed in a name"));
      return std::nullopt;
    }
    // Asked ahead of CheckStartForm because its answer carries the field, which lets the message
    // quote the name at fault.
    if (const std::optional<recording::NameProblem> problem = recording::CheckNames(form)) {
      const auto field = problem->field;
      const QString name = form.names[static_cast<size_t>(field)];
      // If the name can be written in Shift_JIS, its length is what remains to blame. The limit is
      // in bytes, and a kanji takes two of them, so a name can be too long with fewer characters
      // than the number shown.
      const QString why = text::FitsShiftJis(name)
                              ? QStringLiteral("longer than %1 bytes in Shift_JIS").arg(recording::NameFieldBytes(field))
                              : QStringLiteral("holds a character the logger cannot store (not in Shift_JIS)");
      PrintError(QStringLiteral("--names: the %1 \"%2\" %3").arg(QLatin1String(kFieldNames[static_cast<int>(field)]), name, why));
      return std::nullopt;
    }
  }
  // The present time is read here, once the options are parsed, so a reserved start is compared
  // with the moment of the check. The questions and searches that follow come later and do not
  // repeat it.
  if (const std::optional<int> problem = recording::CheckStartForm(form, QDateTime::currentSecsSinceEpoch())) {
    PrintError(FormProblemText(*problem));
    return std::nullopt;
  }
  return form;
}

// Marks the chosen loggers as the selection the core acts on.
bool Select(Session& session, const std::vector<std::string>& ids, bool all, int& status) {
  // Each logger by its ID, port or name; the search only reads.
  session.FindLoggers();
  const auto chosen = session.Choose(ids, all, status);
  // False has two causes: no choice could be made, with the reason in status, or the choice is
  // empty while status may still be kExitOk. That is why both callers turn kExitOk into
  // kExitFailure when this returns false.
  if (!chosen) return false;
  DeviceList& list = session.list();
  for (size_t k = 0; k < list.size(); ++k) {
    // Each entry is written, chosen or not, so that no earlier mark survives. ConsentToErase and
    // the recording core go by these marks.
    list[k].selected = std::find(chosen->begin(), chosen->end(), k) != chosen->end() ? 1 : 0;
  }
  return !chosen->empty();
}

QJsonValue ErrorOrNull(int32_t code) {
  return code == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(device::ResultCodeText(code));
}

// After a failure the logger's state in words: which steps took effect.
QString StartStateText(const recording::LoggerResult& logger, bool namesAsked) {
  // The started flag decides first: without it neither records nor names have changed. With it,
  // namesSet tells the names apart, and only if new ones were asked for; a logger started but not
  // renamed is said to have its old names.
  if (!logger.started) return QStringLiteral("nothing changed: it records as before and keeps its records");
  QString state = QStringLiteral("it is recording with the new settings and its records were erased");
  if (namesAsked) state += logger.namesSet ? QStringLiteral("; the names are the new ones") : QStringLiteral("; the names are the old ones");
  return state;
}

// A stop that failed leaves the logger as it was: still recording, if it
// was, and its records stay.
void PrintStopFailure(const recording::LoggerResult& logger) {
  PrintLoggerNote(logger.id, QStringLiteral("%1 (%2); the logger records as before, if it did, and keeps its records")
                                 .arg(device::ResultCodeText(logger.code))
                                 .arg(logger.code));
}

int Report(const recording::OperationReport& report, const QString& done, TerminalUi& ui) {
  if (report.outcome == Outcome::kRefused) {
    // The report carries no reason for a refusal; it is taken from the last message the session's
    // UI has collected. With no message the line ends after the colon.
    PrintError(QStringLiteral("nothing was sent: %1").arg(ui.messages().isEmpty() ? QString() : ui.messages().last()));
    return kExitFailure;
  }
  for (const recording::LoggerResult& logger : report.loggers) {
    if (logger.code == 0) {
      PrintLine(QStringLiteral("%1: %2").arg(device::LoggerIdText(logger.id), done));
    } else {
      PrintLoggerError(logger.id, logger.code);
    }
  }
  return report.outcome == Outcome::kDone ? kExitOk : kExitFailure;
}

// Starting erases what the loggers hold: asked on a terminal, refused off one
// without --yes. True to go on.
bool ConsentToErase(Session& session, const StartOptions& options, int& status) {
  QStringList holding;
  qint64 total = 0;
  // Looks at the marked loggers only, so Select has to run first.
  for (const DeviceEntry& entry : session.list()) {
    if (entry.selected == 0) continue;
    // A count that could not be read is treated as records at risk: the logger is listed and the
    // question asked. Only a count known to be 0 passes without a word.
    const std::optional<uint16_t> held = session.HeldRecordsOf(entry.serial);
    if (held && *held == 0) continue;
    const QString id = device::LoggerIdText(entry.serial);
    holding << (held ? QStringLiteral("%1 holds %2 records").arg(id).arg(*held)
                     : QStringLiteral("%1 may hold records (the count could not be read)").arg(id));
    // An unread count adds nothing, so the total is then a lower bound: one logger with 120
    // records and one unread give 120, with both named in the question.
    total += held.value_or(0);
  }
  if (holding.isEmpty() || options.yes) return true;
  // Without a terminal to ask on, the answer has to be in the command itself, hence the usage
  // code. A "no" on the terminal ends with kExitFailure instead.
  if (!CanAsk()) {
    PrintError(QStringLiteral("%1; starting erases them. Nothing was sent: run again with --yes to go ahead")
                   .arg(holding.join(QStringLiteral(", "))));
    status = kExitUsage;
    return false;
  }
  if (AskYesNo(QStringLiteral("%1.\nStarting erases %2 records. Start recording?").arg(holding.join(QStringLiteral(", "))).arg(total))) {
    return true;
  }
  PrintError(QStringLiteral("nothing was sent"));
  status = kExitFailure;
  return false;
}

}  // namespace

int RunStartCommand(Session& session, const StartOptions& options) {
  const std::optional<RecordingForm> form = FormOf(options);
  if (!form) return kExitUsage;
  int status = kExitOk;
  if (!Select(session, options.ids, options.all, status)) return status == kExitOk ? kExitFailure : status;
  // Consent comes before the recording session is made, so a refusal leaves the loggers as they
  // are.
  if (!ConsentToErase(session, options, status)) return status;

  recording::RecordingSession recording(session.list(), session.access());
  recording::RecordingHooks hooks;
  // Typing the command is the confirmation; "do not show again" stays as it is.
  hooks.confirmStart = [] { return std::optional<bool>(false); };
  // The hook has to be in place before Start, which is where the confirmation is asked for.
  recording.SetHooks(hooks);
  recording::OperationReport report;
  OutcomeWait outcome;
  // The callback fills report and outcome by reference, so the wait has to come before report is
  // read and before either goes out of scope.
  recording.Start(*form, [&report, &outcome](const recording::OperationReport& r) {
    report = r;
    outcome.Arrived();
  });
  outcome.Wait();
  // The 0 of an immediate start is not shown: each use below tests form->reserved first. For a
  // reserved start this is the time as the core's rule places it, which can differ from the text
  // of --at when summer time skips that hour.
  const qint64 reservedFor =
      form->reserved ? recording::LocalToSeconds(form->reservedDate, form->reservedTime) : 0;
  const QString done =
      form->reserved ? QStringLiteral("recording reserved for %1").arg(datafile::IsoLocalTime(reservedFor))
                     : QStringLiteral("recording started");
  // A refusal has no results to list, so it ends here with an error line, and no array is printed
  // even under --json.
  if (report.outcome == Outcome::kRefused) return Report(report, done, session.ui());
  QJsonArray loggers;
  for (const recording::LoggerResult& logger : report.loggers) {
    // Failures are told in words under --json too; only the success lines give way to the array.
    if (logger.code != 0) {
      PrintLoggerNote(logger.id, QStringLiteral("%1 (%2); %3")
                                     .arg(device::ResultCodeText(logger.code))
                                     .arg(logger.code)
                                     .arg(StartStateText(logger, form->setNames)));
    } else if (!options.json) {
      PrintLine(QStringLiteral("%1: %2").arg(device::LoggerIdText(logger.id), done));
    }
    // The started flag fills both started and records_erased, since a start is what erases. A
    // logger can have ok false and started true, when a later step failed. The names field is null
    // if none were asked for, and "old" if they were but did not take.
    loggers.append(QJsonObject{
        {QStringLiteral("id"), device::LoggerIdText(logger.id)},
        {QStringLiteral("ok"), logger.code == 0},
        {QStringLiteral("result"), logger.code},
        {QStringLiteral("error"), ErrorOrNull(logger.code)},
        {QStringLiteral("started"), logger.started},
        {QStringLiteral("records_erased"), logger.started},
        {QStringLiteral("names"), form->setNames ? QJsonValue(logger.namesSet ? QStringLiteral("new") : QStringLiteral("old"))
                                                 : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("reserved"), form->reserved},
        {QStringLiteral("start_time"), form->reserved ? QJsonValue(datafile::IsoLocalTime(reservedFor)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("start_epoch"), form->reserved ? QJsonValue(reservedFor) : QJsonValue(QJsonValue::Null)},
    });
  }
  if (options.json) PrintJson(QJsonDocument(loggers));
  // The exit code follows the outcome of the whole operation, not the codes listed one by one.
  return report.outcome == Outcome::kDone ? kExitOk : kExitFailure;
}

int RunStopCommand(Session& session, const StopOptions& options) {
  int status = kExitOk;
  // Unlike a start, a stop goes straight from the selection to the command, with no question about
  // records.
  if (!Select(session, options.ids, options.all, status)) return status == kExitOk ? kExitFailure : status;
  recording::RecordingSession recording(session.list(), session.access());
  // The command is the answer to the stop question.
  recording::OperationReport report;
  OutcomeWait outcome;
  recording.StopSelected(-1, [&report, &outcome](const recording::OperationReport& r) {
    report = r;
    outcome.Arrived();
  });
  outcome.Wait();
  // As with a start, a refusal ends before any JSON is printed.
  if (report.outcome == Outcome::kRefused) return Report(report, QStringLiteral("recording stopped"), session.ui());
  if (!options.json) {
    for (const recording::LoggerResult& logger : report.loggers) {
      if (logger.code == 0) {
        PrintLine(QStringLiteral("%1: recording stopped").arg(device::LoggerIdText(logger.id)));
      } else {
        PrintStopFailure(logger);
      }
    }
    return report.outcome == Outcome::kDone ? kExitOk : kExitFailure;
  }
  QJsonArray loggers;
  for (const recording::LoggerResult& logger : report.loggers) {
    // Printed ahead of the array, so a failed logger appears both as a note and as an entry with
    // stopped false.
    if (logger.code != 0) PrintStopFailure(logger);
    loggers.append(QJsonObject{{QStringLiteral("id"), device::LoggerIdText(logger.id)},
                               {QStringLiteral("ok"), logger.code == 0},
                               {QStringLiteral("result"), logger.code},
                               {QStringLiteral("error"), ErrorOrNull(logger.code)},
                               {QStringLiteral("stopped"), logger.code == 0}});
  }
  PrintJson(QJsonDocument(loggers));
  return report.outcome == Outcome::kDone ? kExitOk : kExitFailure;
}

}  // namespace aq50::cli
