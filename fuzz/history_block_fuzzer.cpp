// The adjustment history block as a logger hands it over: parsed, listed,
// logged and built on by the next adjustment and by a reset. The first two
// bytes are the logger's own slope, then the block, then the date style of
// the times (0 when missing; 7 formats like 0). The style is passed as the
// programs pass it after reading it once, so no run waits on the settings
// store.
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "adjustment_history.h"

using namespace aq50::adjust;

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // A zone with daylight-saving changes, named once: without TZ the C library
  // looks at /etc/localtime again for every time it converts.
  setenv("TZ", "Europe/Berlin", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 + static_cast<size_t>(kHistoryBlockSize)) return 0;
  const auto loggerSlope = static_cast<int16_t>(data[0] | (data[1] << 8));
  const std::span<const uint8_t> bytes(data + 2, static_cast<size_t>(kHistoryBlockSize));
  const HistoryBlock block = HistoryBlock::Parse(bytes);

  // What the block says it holds, written back, parses to the same bytes.
  const auto written = block.Bytes();
  if (HistoryBlock::Parse(written).Bytes() != written) std::abort();
  if (block.Count() < 0 || block.Count() > kHistoryRecords) std::abort();

  const size_t styleAt = 2 + static_cast<size_t>(kHistoryBlockSize);
  const int dateForm = size > styleAt ? data[styleAt] % 8 : 0;
  const LogContext context{QStringLiteral("AQ-50\r\nforged"), 0x12345678u, {}, dateForm};
  for (const Tab tab : {Tab::Co2, Tab::Climate}) {
    if (HistoryRows(tab, block, dateForm).size() > static_cast<size_t>(kHistoryRecords)) std::abort();
    std::array<double, kSlotsPerTab> slopes{};
    for (int slot = 0; slot < kSlotsPerTab; ++slot) slopes[static_cast<size_t>(slot)] = StoredSlope(block, tab, slot, loggerSlope);
    for (const HistoryRecord& record : block.Present()) {
      // A log line is one line whatever the record holds.
      const QString line = LogLine(tab, record, context);
      if (line.count(QLatin1Char('\n')) != 1 || !line.endsWith(QLatin1String("\r\n"))) std::abort();
    }
    const std::array<HistoryRecord, 1> added{block.records[0]};
    const HistoryBlock next = WithAdjustment(block, added, slopes);
    if (next.Count() > kHistoryRecords) std::abort();
    const HistoryBlock reset = WithReset(block, block.records[0].time, block.records[0].unit != 0);
    if (reset.Count() < 1) std::abort();
    const QString resetLine = ResetLogLine(tab, block.records[0].time, block.records[0].unit != 0, context);
    if (resetLine.count(QLatin1Char('\n')) != 1 || !resetLine.endsWith(QLatin1String("\r\n"))) std::abort();
  }
  return 0;
}
