// The settings table of one logger as lines of text for `aq50ctl info`:
// every field a user sets, decoded into units, with "none" where a field
// holds its no-value code.
#pragma once

#include <QJsonObject>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "aq50/recording_state.h"
#include "aq50/settings_table.h"
#include "device_entry.h"

namespace aq50::cli {

struct InfoLine {
  QString key;
  QString value;
};

// What the table does not hold: the records held (nullopt when the query
// failed), the battery voltage in 10 mV (kNoBatteryReading when none) and the
// computer's time for the recording state.
struct LiveFacts {
  std::optional<int32_t> heldRecords;
  uint16_t batteryVoltage = kNoBatteryReading;
  int64_t now = 0;
};

std::vector<InfoLine> DescribeLogger(const DeviceEntry& entry, const LiveFacts& live);
// The same facts typed for `info --json`: numbers as numbers, times as ISO
// 8601 with the offset beside seconds since 1970, choices as words, switches
// as true/false, null where the logger holds no value.
QJsonObject DescribeLoggerJson(const DeviceEntry& entry, const LiveFacts& live);

// "key: value" lines with the values aligned, each ending in a line feed.
QString FormatInfoLines(const std::vector<InfoLine>& lines);

// Pieces shared with the other commands.
// 30 -> "30 s", 120 -> "2 min", 90 -> "1 min 30 s", 7200 -> "2 h".
QString IntervalText(uint32_t seconds);
// 310 -> "3.10 V"; "-" for kNoBatteryReading.
QString BatteryText(uint16_t voltage10mV);
// The battery level byte of the table as a word: "fine", "low", "empty".
QString BatteryLevelWord(const std::array<uint8_t, table::kSize>& table);
// The model code as a name: "AQ-50" for 1124, "model N" otherwise.
QString ModelText(uint16_t modelCode);
// "waiting", "recording", "full", "stopped", "unknown".
QString RecordingStateText(RecordingState state);
// Control characters of a name from the logger replaced by '?', so that a
// name cannot drive the terminal.
QString Printable(const QString& text);

}  // namespace aq50::cli
