#include <QDateTime>
#include <chrono>

#include "KvAq50Com.h"
#include "aq50/reading_codes.h"
#include "commands.h"
#include "csv_export.h"
#include "interrupt.h"
#include "output.h"
#include "reading_codes.h"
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

QString Cell(const std::optional<QString>& value, int width) {
  return value.value_or(QStringLiteral("-")).rightJustified(width);
}

std::optional<QString> Tenths(std::optional<int32_t> tenths) {
  if (!tenths) return std::nullopt;
  return datafile::FormatTenths(*tenths);
}

}  // namespace

QString ReadingLine(int64_t time, uint16_t co2, uint16_t temperature, uint16_t humidity) {
  const std::optional<int32_t> ppm = reading::Co2Reading(co2);
  return QStringLiteral("%1  CO2 %2 ppm  %3 °C  %4 %RH\n")
      .arg(datafile::IsoLocalTime(time),
           Cell(ppm ? std::optional<QString>(QString::number(*ppm)) : std::nullopt, kCo2Width),
           Cell(Tenths(reading::TemperatureTenths(temperature)), kTenthsWidth),
           Cell(Tenths(reading::HumidityTenths(humidity)), kTenthsWidth));
}

int RunMonitor(Session& session, const MonitorOptions& options) {
  session.TakesAll(false);
  session.FindLoggers();
  int status = kExitOk;
  const auto chosen = session.Choose(options.ids, false, status);
  if (!chosen) return status;
  const uint32_t id = session.list()[chosen->front()].serial;
  device::DeviceAccess& access = session.access();

  const InterruptGuard interrupt;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.interval));
  const Clock::time_point first = Clock::now();
  int failuresInARow = 0;
  for (int64_t n = 0; options.count == 0 || n < options.count; ++n) {
    // Readings keep to a fixed grid, so a slow answer does not shift the next.
    const Clock::time_point due = first + period * n;
    while (Clock::now() < due && !InterruptGuard::Interrupted()) device::Wait(kWaitSliceMs);
    if (InterruptGuard::Interrupted()) break;

    if (!access.AcquireForCommand()) return kExitFailure;
    uint16_t co2 = 0;
    uint16_t temperature = 0;
    uint16_t humidity = 0;
    const int32_t rc = access.GetCurrent(id, &co2, &temperature, &humidity);
    access.lock().Release();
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
    PrintOut(ReadingLine(QDateTime::currentSecsSinceEpoch(), co2, temperature, humidity));
  }
  return status;
}

}  // namespace aq50::cli
