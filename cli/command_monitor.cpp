#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <map>

#include "KvAq50Com.h"
#include "commands.h"
#include "csv_export.h"
#include "interrupt.h"
#include "monitor_output.h"
#include "output.h"
#include "reading_round.h"
#include "reading_codes.h"
#include "settings_text.h"

namespace aq50::cli {
namespace {

using Clock = std::chrono::steady_clock;

// A logger that fails this many readings in a row is given up.
constexpr int kMaxFailuresInARow = 3;
// Waits are cut into slices so that Ctrl-C is seen soon.
constexpr int kWaitSliceMs = 50;
constexpr int kCo2Width = 5;
constexpr int kTenthsWidth = 5;
constexpr std::chrono::milliseconds kMinBusyBudget{2000};

// The width is a minimum: "400" becomes "  400" and a missing value "    -", while longer text is
// kept whole and pushes the line out.
QString Cell(const std::optional<QString>& value, int width) {
  return value.value_or(QStringLiteral("-")).rightJustified(width);
}

// Hands a missing value on as missing, so that Cell can show it as a dash.
std::optional<QString> Tenths(std::optional<int32_t> tenths) {
  if (!tenths) return std::nullopt;
  return datafile::FormatTenths(*tenths);
}

}  // namespace

QString ReadingLine(const LiveReading& reading) {
  return QStringLiteral("%1  CO2 %2 ppm  %3 °C  %4 %RH\n")
      .arg(datafile::IsoLocalTime(reading.time),
           Cell(reading.co2Ppm ? std::optional<QString>(QString::number(*reading.co2Ppm)) : std::nullopt, kCo2Width),
           Cell(Tenths(reading.temperatureTenths), kTenthsWidth), Cell(Tenths(reading.humidityTenths), kTenthsWidth));
}

// The logger ID and name are passed as 0 and empty because the text line shows neither.
QString ReadingLine(int64_t time, uint16_t co2, uint16_t temperature, uint16_t humidity) {
  return ReadingLine(ReadingFromCodes(0, QString(), time, co2, temperature, humidity));
}

int RunMonitor(Session& session, const MonitorOptions& options) {
  session.FindLoggersToDownload();
  int status = kExitOk;
  const auto chosen = session.Choose(options.ids, options.all, status);
  if (!chosen) return status;
  if (!options.textfile.empty() && chosen->size() > 1) {
    PrintError(QStringLiteral("--textfile takes one logger: the file describes a single logger"));
    return kExitUsage;
  }
  std::vector<RoundLogger> loggers;
  for (const size_t index : *chosen) {
    const DeviceEntry& entry = session.list()[index];
    loggers.push_back({entry.serial, Printable(entry.DeviceNameText()), session.ClaimOf(entry.serial)});
  }
  ReadingRound round(loggers);

  const InterruptGuard interrupt;
  PrintOut(MonitorHeader(options.format));
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.interval));
  // A busy port is tried again within its round for at least this long.
  // A busy port is tried again within the round for as long as a command
  // waits for one (--wait), and at least one interval.
  const auto budget = std::max({std::chrono::duration_cast<std::chrono::milliseconds>(period), kMinBusyBudget,
                                session.portWait()});
  const Clock::time_point first = Clock::now();
  std::map<uint32_t, int> failuresInARow;
  std::optional<int64_t> lastAnswered;
  for (int64_t n = 0; options.count == 0 || n < options.count; ++n) {
    // Readings keep to a fixed grid, so a slow answer does not shift the next.
    const Clock::time_point due = first + period * n;
    while (Clock::now() < due && !InterruptGuard::Interrupted()) RunEventsFor(kWaitSliceMs);
    if (InterruptGuard::Interrupted()) break;

    const std::vector<RoundAnswer> answers = round.Read(budget);
    const std::vector<RoundLogger> asked = round.loggers();
    for (size_t i = 0; i < answers.size(); ++i) {
      const RoundAnswer& answer = answers[i];
      const uint32_t id = asked[i].id;
      if (!answer.reading.stale) lastAnswered = answer.reading.time;
      // Text lines carry no ID: with several loggers each line starts with its own.
      const QString line = MonitorLine(options.format, answer.reading);
      const bool tagged = options.format == MonitorFormat::kText && loggers.size() > 1 && !line.isEmpty();
      PrintOut(tagged ? device::LoggerIdText(id) + QStringLiteral("  ") + line : line);
      if (!options.textfile.empty()) {
        QString error;
        const QString path = QString::fromStdString(options.textfile);
        if (!ReplaceTextfile(path, PrometheusTextfile(answer.reading, lastAnswered), &error)) {
          PrintError(QStringLiteral("cannot write %1: %2").arg(path, error));
          return kExitFailure;
        }
      }
      if (answer.code != KVAQ50_OK) {
        PrintLoggerError(id, answer.code);
        status = kExitFailure;
        if (++failuresInARow[id] >= kMaxFailuresInARow) {
          PrintLoggerNote(id, QStringLiteral("%1 readings failed in a row; giving up").arg(kMaxFailuresInARow));
          round.Drop(id);
        }
        continue;
      }
      failuresInARow[id] = 0;
    }
    if (round.loggers().empty()) return kExitFailure;
  }
  return status;
}

}  // namespace aq50::cli
