/*
 * Polls one logger at a fixed interval and prints a line for each reading. Every pass waits for
 * its due time, takes the access for one query, releases it, and makes a LiveReading from the
 * answer or a stale one from a failure. That value goes to stdout and, if asked for, into a
 * Prometheus textfile. The run ends at the requested count, on Ctrl-C, after too many failures in
 * a row, or when the access or the textfile fails.
 */
#include <QDateTime>
#include <chrono>

#include "KvAq50Com.h"
#include "commands.h"
#include "csv_export.h"
#include "interrupt.h"
#include "monitor_output.h"
#include "output.h"
#include "reading_codes.h"
#include "settings_text.h"
#include "wait.h"

namespace aq50::cli {
namespace {

using Clock = std::chrono::steady_clock;

// A logger that fails this many readings in a row is given up.
constexpr int kMaxFailuresInARow = 3;
// Waits are cut into slices so that Ctrl-C is seen soon.
constexpr int kWaitSliceMs = 50;
constexpr int kCo2Width = 5;
constexpr int kTenthsWidth = 5;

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
  session.TakesAll(false);
  session.FindLoggers();
  int status = kExitOk;
  const auto chosen = session.Choose(options.ids, false, status);
  if (!chosen) return status;
  // A single logger is followed: the first one chosen.
  const DeviceEntry& entry = session.list()[chosen->front()];
  const uint32_t id = entry.serial;
  const QString name = Printable(entry.DeviceNameText());
  device::DeviceAccess& access = session.access();

  const InterruptGuard interrupt;
  PrintOut(MonitorHeader(options.format));
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.interval));
  const Clock::time_point first = Clock::now();
  int failuresInARow = 0;
  std::optional<int64_t> lastAnswered;
  // A count of 0 runs without end, and failed readings count too. Due times are measured from the
  // first reading: at a 2 s interval, if reading 0 takes 5 s, readings 1 and 2 (due at 2 and 4 s)
  // follow without a wait, and reading 3 waits for 6 s.
  for (int64_t n = 0; options.count == 0 || n < options.count; ++n) {
    // Readings keep to a fixed grid, so a slow answer does not shift the next.
    const Clock::time_point due = first + period * n;
    while (Clock::now() < due && !InterruptGuard::Interrupted()) device::Wait(kWaitSliceMs);
    // Ctrl-C is an ordinary end here: the exit status is that of the readings so far.
    if (InterruptGuard::Interrupted()) break;

    // Acquired anew for each reading, so the access is free during the waits.
    if (!access.AcquireForCommand()) return kExitFailure;
    uint16_t co2 = 0;
    uint16_t temperature = 0;
    uint16_t humidity = 0;
    const int32_t rc = access.GetCurrent(id, &co2, &temperature, &humidity);
    access.lock().Release();
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    const LiveReading reading = rc == KVAQ50_OK ? ReadingFromCodes(id, name, now, co2, temperature, humidity)
                                                : StaleReading(id, name, now);
    // Kept across failures, so the textfile can still be given the time of the last answer; it is
    // empty until the first one.
    if (!reading.stale) lastAnswered = now;
    PrintOut(MonitorLine(options.format, reading));
    if (!options.textfile.empty()) {
      QString error;
      const QString path = QString::fromStdString(options.textfile);
      if (!ReplaceTextfile(path, PrometheusTextfile(reading, lastAnswered), &error)) {
        PrintError(QStringLiteral("cannot write %1: %2").arg(path, error));
        return kExitFailure;
      }
    }
    // One failed reading makes the final status a failure even if later ones succeed. Only the
    // count towards giving up starts again: two failures, a success and two more failures do not
    // end the run.
    if (rc != KVAQ50_OK) {
      PrintLoggerError(id, rc);
      status = kExitFailure;
      if (++failuresInARow >= kMaxFailuresInARow) {
        PrintLoggerNote(id, QStringLiteral("%1 readings failed in a row; giving up").arg(kMaxFailuresInARow));
        return kExitFailure;
      }
      continue;
    }
    failuresInARow = 0;
  }
  return status;
}

}  // namespace aq50::cli
