/*
 * Finds the first thing wrong with a channel and words it as a phrase that can follow the
 * channel's name in an error. ChannelProblem holds the three texts against their byte limits, then
 * passes the channel's own record count to TimelineProblem, which other callers may give a larger
 * count.
 */
#include "channel_check.h"

#include "data_file_format.h"

namespace aq50::datafile {

namespace {

QString TextProblem(const char* what, const QByteArray& text, size_t most) {
  if (static_cast<size_t>(text.size()) <= most) return {};
  return QStringLiteral("its %1 holds %2 bytes, more than the %3 allowed").arg(QLatin1String(what)).arg(text.size()).arg(most);
}

}  // namespace

QString ChannelProblem(const DataChannel& channel) {
  for (const QString& problem : {TextProblem("name", channel.name, kMaxChannelNameBytes),
                                 TextProblem("logger name", channel.machineName, kMaxMachineNameBytes),
                                 TextProblem("unit", channel.unit.text, kMaxUnitBytes)}) {
    if (!problem.isEmpty()) return problem;
  }
  return TimelineProblem(channel, channel.RecordCount());
}

QString TimelineProblem(const DataChannel& channel, size_t count) {
  const int64_t start = channel.start.utcSeconds;
  if (start < kEarliestRecordTime || start > kLatestRecordTime) {
    return QStringLiteral("its start (%1 s from 1970) lies outside the years 1900 to 9999").arg(start);
  }
  // The last record, start + (n - 1) x interval, checked without computing
  // it: the product alone may pass the ends of 64 bits.
  if (count > 1 && channel.interval > 0) {
    // Not negative, as start was checked against the latest time above, so the cast keeps its
    // value. With room 100 and interval 30, 100 / 30 = 3 steps fit: 4 records pass, 5 do not.
    const auto room = static_cast<uint64_t>(kLatestRecordTime - start);
    if (room / channel.interval < count - 1) {
      return QStringLiteral("its %1 records %2 s apart run past the year 9999").arg(count).arg(channel.interval);
    }
  }
  return {};
}

}  // namespace aq50::datafile
