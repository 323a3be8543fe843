// What the recording start tab composes: the interval table, the warning
// limits block, the page state (start, record mode, names, power saving,
// interval, reserved date and time) and the rules that need no logger: the
// name checks, the clock and planned-end texts, the default reserved time and
// local date-and-time to seconds on the date's own UTC offset.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

#include "aq50/settings_table.h"
#include "notice.h"

namespace aq50::recording {

// ---------------------------------------------------------------------------
// Intervals.

struct IntervalItem {
  const char* text;  // the drop-down's item text, exactly as listed
  uint16_t seconds;
};
inline constexpr std::array<IntervalItem, 15> kIntervals = {{
    {" 1sec.", 1},    {" 2sec.", 2},    {" 5sec.", 5},    {"10sec.", 10},   {"15sec.", 15},
    {"20sec.", 20},   {"30sec.", 30},   {" 1min.", 60},   {" 2min.", 120},  {" 5min.", 300},
    {"10min.", 600},  {"15min.", 900},  {"20min.", 1200}, {"30min.", 1800}, {"60min.", 3600},
}};
inline constexpr int kDefaultIntervalIndex = 7;  // " 1min."
inline constexpr int kNoInterval = -1;           // nothing selected
inline constexpr uint16_t kBadInterval = 0xFFFF;

// Seconds of a drop-down index; kBadInterval for any other index.
uint16_t IntervalSecondsFromIndex(int index);
// The index of a number of seconds; kNoInterval for one not in the table.
int IndexFromIntervalSeconds(int seconds);

// ---------------------------------------------------------------------------
// Warning limits as the tab holds them and the start sends them.

struct ChannelLimit {
  uint8_t judgement = 0;  // minutes; 0 stands for 30 seconds
  uint16_t upper = 0;
  uint16_t lower = 0;
  bool operator==(const ChannelLimit&) const = default;
};
struct LimitSettings {
  bool active = false;  // the limits go with the next start
  std::array<ChannelLimit, table::kChannels> channels{};
  bool operator==(const LimitSettings&) const = default;
};
// The nine limit values of a settings table.
std::array<ChannelLimit, table::kChannels> LimitsOfTable(const std::array<uint8_t, table::kSize>& table);
void PutLimitsIntoTable(const std::array<ChannelLimit, table::kChannels>& limits,
                        std::array<uint8_t, table::kSize>& table);

// ---------------------------------------------------------------------------
// The page state.

inline constexpr int kNameFields = 4;  // device name, Ch.1, Ch.2, Ch.3
enum class NameField { kDevice = 0, kCh1 = 1, kCh2 = 2, kCh3 = 3 };
// Byte limits of the logger's fields.
constexpr int NameFieldBytes(NameField field) {
  return field == NameField::kDevice ? static_cast<int>(table::kDeviceNameSize)
                                     : static_cast<int>(table::kChannelNameSize);
}

struct RecordingForm {
  bool reserved = false;   // reserved start, else immediate
  bool oneTime = false;    // one-time, else endless
  bool setNames = false;   // send the four names with the start
  std::array<QString, kNameFields> names;  // device name, Ch.1, Ch.2, Ch.3
  bool powerSaving = false;
  int intervalIndex = kDefaultIntervalIndex;
  QDate reservedDate;
  QTime reservedTime;
  LimitSettings limits;
};

// The first name field that cannot go to the logger, checked in field order:
// a character Shift_JIS cannot hold, or more bytes than the field takes.
struct NameProblem {
  NameField field;
  Notice message;
};
// Only when the names flag is set.
std::optional<NameProblem> CheckNames(const RecordingForm& form);

// ---------------------------------------------------------------------------
// Time.

// A local date and time of day as seconds since 1970, on the UTC offset in
// force on that date (not today's). A time that does not exist (skipped when
// the clocks go forward) is taken on the offset before the change, so it
// lands as far after the change as it lay after its start (02:30 in a gap from
// 02:00 to 03:00 is 03:30); a time that occurs twice (when the clocks go
// back) is its first occurrence. -1 when it cannot be converted.
qint64 LocalToSeconds(const QDate& date, const QTime& time);

// The default reserved time: now + 60 s, then forward to the next whole ten
// minutes (second 0).
qint64 DefaultReservedTime(qint64 now);

// The date and the time part of a formatted time, split at the first blank.
struct DateTimeTexts {
  QString date;
  QString time;
};
DateTimeTexts SplitDateTime(qint64 time);
// The clock: the current time in the stored date style.
DateTimeTexts ClockTexts(qint64 now);
// The planned end of a recording started now with the form: "Endless" and
// empty for endless recording; empty texts when no interval is chosen or the
// reserved date and time cannot be converted; else the time of the last of the
// logger's readings.
DateTimeTexts PlannedEndTexts(const RecordingForm& form, qint64 now);

// The form's start time: now for an immediate start, else the reserved date
// and time.
qint64 FormStartTime(const RecordingForm& form, qint64 now);

}  // namespace aq50::recording
