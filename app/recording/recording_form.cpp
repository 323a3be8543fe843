#include "recording_form.h"

#include <QDateTime>
#include <ctime>
#include <optional>

#include "aq50/le_bytes.h"
#include "string_table.h"
#include "text_codec.h"
#include "text_ids.h"
#include "date_time_text.h"

namespace aq50::recording {

using bytes::LeReader;
using bytes::LeWriter;
namespace {

// The readings after the first one until the memory is full.
constexpr qint64 kReadingsAfterFirst = table::kMaxRecords - 1;
constexpr qint64 kReservedLead = 60;
constexpr int kReservedStepMinutes = 10;

// Indexed by NameField, so the order must stay device name, Ch.1, Ch.2, Ch.3.
constexpr int kFieldTexts[kNameFields] = {kTextFieldDeviceName, kTextRecFieldCh1, kTextRecFieldCh2,
                                          kTextRecFieldCh3};

// The local calendar fields of a time.
bool LocalFields(std::time_t t, std::tm& out) { return localtime_r(&t, &out) != nullptr; }

// mktime shifts a time whose daylight flag does not fit the date instead of failing, so its result
// is turned back into local fields and compared down to the second.
bool SameLocalTime(std::time_t t, const std::tm& wanted) {
  std::tm got{};
  return LocalFields(t, got) && got.tm_year == wanted.tm_year && got.tm_mon == wanted.tm_mon &&
         got.tm_mday == wanted.tm_mday && got.tm_hour == wanted.tm_hour && got.tm_min == wanted.tm_min &&
         got.tm_sec == wanted.tm_sec;
}

// The local clock's offset from UTC at a time, in seconds.
std::optional<qint64> UtcOffsetAt(std::time_t t) {
  std::tm local{};
  if (!LocalFields(t, local)) return std::nullopt;
  const QDateTime wall(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                       QTime(local.tm_hour, local.tm_min, local.tm_sec), Qt::UTC);
  return wall.toSecsSinceEpoch() - static_cast<qint64>(t);
}

}  // namespace

uint16_t IntervalSecondsFromIndex(int index) {
  if (index < 0 || index >= static_cast<int>(kIntervals.size())) return kBadInterval;
  return kIntervals[static_cast<size_t>(index)].seconds;
}

int IndexFromIntervalSeconds(int seconds) {
  for (size_t k = 0; k < kIntervals.size(); ++k) {
    if (kIntervals[k].seconds == seconds) return static_cast<int>(k);
  }
  return kNoInterval;
}

std::array<ChannelLimit, table::kChannels> LimitsOfTable(const std::array<uint8_t, table::kSize>& bytes) {
  const LeReader in(bytes);
  std::array<ChannelLimit, table::kChannels> out{};
  for (size_t k = 0; k < table::kChannels; ++k) {
    out[k].judgement = in.U8(table::kChannel[k].judgement);
    out[k].upper = in.U16(table::kChannel[k].upper);
    out[k].lower = in.U16(table::kChannel[k].lower);
  }
  return out;
}

void PutLimitsIntoTable(const std::array<ChannelLimit, table::kChannels>& limits,
                        std::array<uint8_t, table::kSize>& bytes) {
  LeWriter out(bytes);
  for (size_t k = 0; k < table::kChannels; ++k) {
    out.U8(table::kChannel[k].judgement, limits[k].judgement);
    out.U16(table::kChannel[k].upper, limits[k].upper);
    out.U16(table::kChannel[k].lower, limits[k].lower);
  }
}

std::optional<NameProblem> CheckNames(const RecordingForm& form) {
  if (!form.setNames) return std::nullopt;
  for (int k = 0; k < kNameFields; ++k) {
    const auto field = static_cast<NameField>(k);
    const QString& name = form.names[static_cast<size_t>(k)];
    const NoticeArg fieldText = NoticeArg::Text(kFieldTexts[k]);
    // The logger keeps Shift_JIS bytes: a character without a Shift_JIS form
    // would arrive as "?", so it is refused here.
    if (!text::FitsShiftJis(name)) return NameProblem{field, Notice(kTextNameNotShiftJis, fieldText)};
    const int limit = NameFieldBytes(field);
    if (text::ToShiftJis(name).size() > limit) {
      return NameProblem{field, Notice(kTextNameTooLong, limit, fieldText)};
    }
  }
  return std::nullopt;
}

qint64 LocalToSeconds(const QDate& date, const QTime& time) {
  if (!date.isValid() || !time.isValid()) return -1;
  const std::tm wanted = BrokenDownLocal(date, time);
  // Try the time as standard time and as daylight-saving time; whichever
  // reads back as the wanted local time is on the offset of that date.
  std::optional<std::time_t> found;
  std::optional<std::time_t> earliest;
  for (const int dst : {0, 1}) {
    std::tm broken = wanted;
    broken.tm_isdst = dst;
    const std::time_t t = std::mktime(&broken);
    if (t == static_cast<std::time_t>(-1)) continue;
    if (!earliest || t < *earliest) earliest = t;
    if (SameLocalTime(t, wanted) && (!found || t < *found)) found = t;
  }
  if (found) return static_cast<qint64>(*found);
  if (!earliest) return -1;
  // In the gap of a change to a larger offset. Whether a zone calls its
  // summer or its winter time "daylight saving" differs (tzdata gives Dublin
  // a negative saving in winter), so the flag says nothing about which side
  // of the gap a guess lies on. The earliest guess lies before the change:
  // the offset in force there is the one before the gap.
  std::optional<qint64> before = UtcOffsetAt(*earliest);
  if (!before) return -1;
  return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch() - *before;
}

// Steps second by second through local time, so the mark found is a ten-minute mark of the local
// clock whatever the UTC offset. From 10:03:20 the search begins at 10:04:20 and ends at 10:10:00;
// from 10:09:30 it begins at 10:10:30 and ends at 10:20:00.
qint64 DefaultReservedTime(qint64 now) {
  qint64 t = now + kReservedLead;
  for (;;) {
    std::tm local{};
    if (!LocalFields(static_cast<std::time_t>(t), local)) return t;
    if (local.tm_sec == 0 && local.tm_min % kReservedStepMinutes == 0) return t;
    ++t;
  }
}

DateTimeTexts SplitDateTime(qint64 time) {
  const QString text = FormatDateTime(time, kStoredDateForm);
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  if (blank < 0) return {text, QString()};
  return {text.left(blank), text.mid(blank + 1)};
}

DateTimeTexts ClockTexts(qint64 now) { return SplitDateTime(now); }

qint64 FormStartTime(const RecordingForm& form, qint64 now) {
  return form.reserved ? LocalToSeconds(form.reservedDate, form.reservedTime) : now;
}

DateTimeTexts PlannedEndTexts(const RecordingForm& form, qint64 now) {
  if (!form.oneTime) return {res::Text(kTextEndless), QString()};
  const uint16_t seconds = IntervalSecondsFromIndex(form.intervalIndex);
  if (seconds == kBadInterval) return {};
  const qint64 base = FormStartTime(form, now);
  if (base < 0) return {};
  // From the first to the last of N readings there are N - 1 intervals: 5 readings a minute apart
  // end 4 minutes after the start.
  return SplitDateTime(base + static_cast<qint64>(seconds) * kReadingsAfterFirst);
}

}  // namespace aq50::recording
