// start and stop: the recording start tab's operations from the command line,
// through the same core: the same checks in the same order, the same commands
// to every chosen logger in list order. The options are turned into the
// tab's form and checked before any logger is looked for.
#include <QDateTime>
#include <QStringList>
#include <algorithm>

#include "commands.h"
#include "core_messages.h"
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
  if (digits == 0 || digits > 4) return std::nullopt;
  const int number = t.left(digits).toInt();
  const QString unit = t.mid(digits);
  int seconds = 0;
  if (unit == "s" || unit == "sec") {
    seconds = number;
  } else if (unit == "m" || unit == "min") {
    seconds = number * 60;
  } else {
    return std::nullopt;
  }
  const int index = recording::IndexFromIntervalSeconds(seconds);
  if (index == recording::kNoInterval) return std::nullopt;
  return index;
}

QString IntervalChoices() {
  QStringList out;
  for (const recording::IntervalItem& item : recording::kIntervals) {
    out << (item.seconds < 60 ? QStringLiteral("%1s").arg(item.seconds) : QStringLiteral("%1m").arg(item.seconds / 60));
  }
  return out.join(QStringLiteral(", "));
}

// The problem of a form in the tool's words.
QString FormProblemText(int textId) {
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

const char* const kFieldNames[] = {"device name", "Ch.1 name", "Ch.2 name", "Ch.3 name"};

// The form of the options, or nullopt after the usage error.
std::optional<RecordingForm> FormOf(const StartOptions& options) {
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
    const QDateTime at = QDateTime::fromString(QString::fromStdString(options.at).trimmed(), "yyyy-MM-dd HH:mm");
    if (!at.isValid()) {
      PrintError(QStringLiteral("--at %1: not a date and time \"YYYY-MM-DD HH:MM\"").arg(QString::fromStdString(options.at)));
      return std::nullopt;
    }
    form.reserved = true;
    form.reservedDate = at.date();
    form.reservedTime = at.time();
  }
  if (options.namesGiven) {
    const QStringList parts = QString::fromStdString(options.names).split(QLatin1Char(','));
    if (parts.size() != recording::kNameFields) {
      PrintError(QStringLiteral("--names: four names separated by commas: \"device,ch1,ch2,ch3\""));
      return std::nullopt;
    }
    form.setNames = true;
    for (int k = 0; k < recording::kNameFields; ++k) form.names[static_cast<size_t>(k)] = parts[k];
    if (const std::optional<recording::NameProblem> problem = recording::CheckNames(form)) {
      const auto field = problem->field;
      const QString name = form.names[static_cast<size_t>(field)];
      const QString why = text::FitsShiftJis(name)
                              ? QStringLiteral("longer than %1 bytes in Shift_JIS").arg(recording::NameFieldBytes(field))
                              : QStringLiteral("holds a character the logger cannot store (not in Shift_JIS)");
      PrintError(QStringLiteral("--names: the %1 \"%2\" %3").arg(QLatin1String(kFieldNames[static_cast<int>(field)]), name, why));
      return std::nullopt;
    }
  }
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
  if (!chosen) return false;
  DeviceList& list = session.list();
  for (size_t k = 0; k < list.size(); ++k) {
    list[k].selected = std::find(chosen->begin(), chosen->end(), k) != chosen->end() ? 1 : 0;
  }
  return !chosen->empty();
}

int Report(const recording::OperationReport& report, const QString& done, TerminalUi& ui) {
  if (report.outcome == Outcome::kRefused) {
    PrintError(QStringLiteral("nothing was sent: %1").arg(ui.messages().isEmpty() ? QString() : ui.messages().last()));
    return kExitFailure;
  }
  for (const recording::LoggerResult& logger : report.loggers) {
    if (logger.code == 0) {
      PrintOut(QStringLiteral("%1: %2").arg(device::LoggerIdText(logger.id), done));
    } else {
      PrintLoggerError(logger.id, logger.code);
    }
  }
  return report.outcome == Outcome::kDone ? kExitOk : kExitFailure;
}

}  // namespace

int RunStartCommand(Session& session, const StartOptions& options) {
  const std::optional<RecordingForm> form = FormOf(options);
  if (!form) return kExitUsage;
  int status = kExitOk;
  if (!Select(session, options.ids, options.all, status)) return status == kExitOk ? kExitFailure : status;

  recording::RecordingSession recording(session.list(), session.access());
  recording::RecordingHooks hooks;
  // Typing the command is the confirmation; "do not show again" stays as it is.
  hooks.confirmStart = [] { return std::optional<bool>(false); };
  recording.SetHooks(hooks);
  const recording::OperationReport report = recording.Start(*form);
  const QString done =
      form->reserved
          ? QStringLiteral("recording reserved for %1")
                .arg(QDateTime::fromSecsSinceEpoch(recording::LocalToSeconds(form->reservedDate, form->reservedTime))
                         .toString(Qt::ISODate))
          : QStringLiteral("recording started");
  return Report(report, done, session.ui());
}

int RunStopCommand(Session& session, const StopOptions& options) {
  int status = kExitOk;
  if (!Select(session, options.ids, options.all, status)) return status == kExitOk ? kExitFailure : status;
  recording::RecordingSession recording(session.list(), session.access());
  // The command is the answer to the stop question.
  return Report(recording.StopSelected(), QStringLiteral("recording stopped"), session.ui());
}

}  // namespace aq50::cli
