/*
 * Groups a channel's readings by local calendar time, into one band per day or one mean per
 * weekday and hour. Both groupings walk the runs in order, turn each reading's time into a date
 * and hour through a small cache, and sum whole units, leaving the division by count and scale to
 * the end of a day or of the walk. That scale is taken from the run read last, so the runs of one
 * channel must share it.
 */
#include "graph_calendar.h"

#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "graph_texts.h"

namespace aq50::graph {
namespace {

constexpr double kMsPerHour = 3600 * 1000.0;

// The local hour a moment falls in: converting every reading would cost a
// calendar look-up each, so the hour's bounds are kept and a reading inside
// them needs none.
class LocalHours {
 public:
  struct Hour {
    QDate date;
    int weekday = 0;  // Monday 0
    int hour = 0;
    double startMs = 0;
    double endMs = 0;
  };

  // The result refers to the cache itself and changes with the next look-up in another hour, so a
  // caller copies what it needs for longer.
  const Hour& At(double ms) {
    if (!(ms >= hour_.startMs && ms < hour_.endMs)) {
      const QDateTime local = QDateTime::fromMSecsSinceEpoch(ShownMs(ms));
      const QTime time = local.time();
      hour_.date = local.date();
      hour_.weekday = local.date().dayOfWeek() - 1;
      hour_.hour = time.hour();
      // Going back by the time past the hour gives its start: 14:25:10.500 goes back 1,510,500 ms.
      // The end is exclusive and belongs to the next hour.
      hour_.startMs = ms - (time.minute() * 60000.0 + time.second() * 1000.0 + time.msec());
      hour_.endMs = hour_.startMs + kMsPerHour;
    }
    return hour_;
  }

 private:
  Hour hour_{QDate(), 0, 0, 1, 0};  // empty: the first look-up converts
};

double MidnightMs(const QDate& date) {
  const QDateTime midnight(date, QTime(0, 0));
  // A midnight that a change to summer time skips: the day starts an hour on.
  return static_cast<double>(midnight.isValid() ? midnight.toMSecsSinceEpoch()
                                                : QDateTime(date, QTime(1, 0)).toMSecsSinceEpoch());
}

}  // namespace

std::vector<DayBand> DailyBands(const ChannelSeries& channel, Range visibleMs) {
  std::vector<DayBand> bands;
  LocalHours hours;
  struct Sum {
    int64_t total = 0;
    int32_t low = 0;
    int32_t high = 0;
    size_t count = 0;
  } sum;
  // Not a valid date yet, so the first reading counts as a new day; close() then finds an empty
  // sum and adds nothing.
  QDate day;
  double unitsPerValue = 1;
  const auto close = [&] {
    if (sum.count == 0) return;
    // The end is the next date's midnight rather than 24 hours on, so a day of 23 or 25 hours
    // keeps its bounds. With 10 units per value, readings of 215 and 218 give a mean of 433 / 2 /
    // 10 = 21.65.
    bands.push_back(DayBand{day, MidnightMs(day), MidnightMs(day.addDays(1)), sum.low / unitsPerValue,
                            static_cast<double>(sum.total) / static_cast<double>(sum.count) / unitsPerValue,
                            sum.high / unitsPerValue, sum.count});
    sum = {};
  };
  // The sum carries over from run to run, so a day spread over two runs still gets one band.
  for (const Run& run : channel.runs) {
    const auto [first, end] = run.IndicesIn(visibleMs.min, visibleMs.max);
    unitsPerValue = run.unitsPerValue();
    const std::vector<int32_t>& units = run.units();
    for (size_t i = first; i < end; ++i) {
      const QDate date = hours.At(run.TimeAt(i)).date;
      if (date != day) {
        close();
        day = date;
      }
      const int32_t u = units[i];
      if (sum.count == 0) sum.low = sum.high = u;
      sum.low = std::min(sum.low, u);
      sum.high = std::max(sum.high, u);
      sum.total += u;
      ++sum.count;
    }
  }
  close();
  return bands;
}

HeatMap HeatMapOf(const ChannelSeries& channel, Range visibleMs) {
  HeatMap map;
  std::array<std::array<int64_t, kHoursOfDay>, kDaysOfWeek> totals{};
  LocalHours hours;
  double unitsPerValue = 1;
  for (const Run& run : channel.runs) {
    const auto [first, end] = run.IndicesIn(visibleMs.min, visibleMs.max);
    unitsPerValue = run.unitsPerValue();
    const std::vector<int32_t>& units = run.units();
    for (size_t i = first; i < end; ++i) {
      const LocalHours::Hour& hour = hours.At(run.TimeAt(i));
      const auto d = static_cast<size_t>(hour.weekday);
      const auto h = static_cast<size_t>(hour.hour);
      totals[d][h] += units[i];
      ++map.values[d][h];
    }
  }
  for (size_t d = 0; d < kDaysOfWeek; ++d) {
    for (size_t h = 0; h < kHoursOfDay; ++h) {
      // Skipping empty cells avoids a division by zero and leaves lowest and highest unset when
      // the range holds no reading.
      if (map.values[d][h] == 0) continue;
      const double mean = static_cast<double>(totals[d][h]) / static_cast<double>(map.values[d][h]) / unitsPerValue;
      map.mean[d][h] = mean;
      map.lowest = map.lowest ? std::min(*map.lowest, mean) : mean;
      map.highest = map.highest ? std::max(*map.highest, mean) : mean;
    }
  }
  return map;
}

QString WeekdayTitle(int monday0) {
  static const char* const kTitles[] = {
      QT_TRANSLATE_NOOP("GraphTool", "月"), QT_TRANSLATE_NOOP("GraphTool", "火"), QT_TRANSLATE_NOOP("GraphTool", "水"),
      QT_TRANSLATE_NOOP("GraphTool", "木"), QT_TRANSLATE_NOOP("GraphTool", "金"), QT_TRANSLATE_NOOP("GraphTool", "土"),
      QT_TRANSLATE_NOOP("GraphTool", "日")};
  // A row out of range is clamped: -1 gives Monday's title, 7 Sunday's.
  return GraphTexts::tr(kTitles[std::clamp(monday0, 0, kDaysOfWeek - 1)]);
}

}  // namespace aq50::graph
