// The adjustment history a logger keeps in two 80-byte blocks (one for the
// CO2 sensor, one for temperature and humidity), which only this program
// gives a meaning, and the adjustment log on the PC ("Adjustment.LOG").
//
// Block layout, little-endian: four 15-byte records (oldest first) at 0, 15,
// 30 and 45; the precise cumulative slope of slot 0 (double, thousandths) at
// 60 and of slot 1 at 68; four zero bytes. Record: channel (1-3; 0 in an
// initialisation record), kind (1 one point, 2 two points, 3 initialisation),
// 32-bit time, four signed 16-bit raw values (before-1, after-1, before-2,
// after-2), the PC's temperature unit then (1 °F, 0 °C).
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "adjustment_math.h"
#include "date_time_text.h"

namespace aq50::adjust {

inline constexpr int kHistoryBlockSize = 80;
inline constexpr int kHistoryRecords = 4;
inline constexpr int kHistoryRecordSize = 15;

enum class RecordKind : uint8_t { OnePoint = 1, TwoPoints = 2, Initialisation = 3 };

struct HistoryRecord {
  uint8_t channel = 0;
  uint8_t kind = 0;
  uint32_t time = 0;
  std::array<int16_t, 4> raw{};
  uint8_t unit = 0;

  // An initialisation record, or an adjustment of channel 1-4.
  bool IsPresent() const;
  bool IsAdjustmentOf(int channel) const;
  bool operator==(const HistoryRecord&) const = default;
};

struct HistoryBlock {
  std::array<HistoryRecord, kHistoryRecords> records{};
  std::array<double, kSlotsPerTab> slopes{0.0, 0.0};

  static HistoryBlock Parse(std::span<const uint8_t> bytes80);
  std::array<uint8_t, kHistoryBlockSize> Bytes() const;
  // Present records from the start up to the first that is not (0-4).
  int Count() const;
  // The records that count, oldest first.
  std::vector<HistoryRecord> Present() const;
};

// The precise cumulative slope of a slot. It is the block's when one of the
// slot's adjustments is still among the block's records and the value is a
// sound slope; otherwise the logger's own slope (as just read), so a slot
// whose records have all been pushed out keeps the slope the logger holds.
double StoredSlope(const HistoryBlock& block, Tab tab, int slot, int16_t loggerSlope);

// The block to write after an adjustment: each new record written after the
// records that count (over whatever follows a gap), or, with four counted,
// the oldest dropped; the slots' cumulative slopes stored.
HistoryBlock WithAdjustment(const HistoryBlock& block, std::span<const HistoryRecord> added,
                            const std::array<double, kSlotsPerTab>& slopes);
// The block to write after a reset: the records that count and one
// initialisation record (nothing after a gap), both slopes back to neutral.
HistoryBlock WithReset(const HistoryBlock& block, uint32_t time, bool fahrenheit);

// One row of the dialog's history list.
struct HistoryRow {
  QString number;
  QString time;
  QString channel;
  QString kind;
  QString values;
};
// Times in the date style dateForm (a style of FormatDateTime; the stored
// "DateForm" by default). A caller showing several lists reads the stored
// style once and passes it.
std::vector<HistoryRow> HistoryRows(Tab tab, const HistoryBlock& block, int dateForm = kStoredDateForm);

// ---------------------------------------------------------------------------
// The adjustment log.

inline constexpr char kAdjustmentLogName[] = "Adjustment.LOG";

// What a log line tells besides the record.
struct LogContext {
  QString deviceName;
  uint32_t serial = 0;
  // The texts as typed (CO2 lines show them, not the raw codes).
  std::array<QString, 4> typed{};
  // The date style of the line's time (a style of FormatDateTime; the stored
  // "DateForm" by default).
  int dateForm = kStoredDateForm;
};
// One line, CR LF included, for an adjustment record; the device name with
// every control character replaced, so a name can never split or forge a line.
QString LogLine(Tab tab, const HistoryRecord& record, const LogContext& context);
// The line of a reset of the tab.
QString ResetLogLine(Tab tab, uint32_t time, bool fahrenheit, const LogContext& context);

// Appends the lines (Shift_JIS) to the log in the folder in one write under
// an exclusive lock; the log only ever grows. Only a regular file is written:
// a link is refused (access denied), so is a FIFO or device (invalid file),
// and a lock another program holds for more than a moment is a sharing
// violation; nothing waits. Returns 0, or the cause number of the file error
// the message shows (1 generic, 2 not found, 3 bad path, 4 too many open
// files, 5 access denied, 6 invalid file, 10 hard I/O, 11 sharing
// violation, 13 disk full).
int AppendAdjustmentLog(const QString& folder, const QStringList& lines);

}  // namespace aq50::adjust
