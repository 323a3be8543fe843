// The views of days and weeks against figures worked out independently:
// each reading's local day, weekday and hour come from the C library's
// localtime_r, in a fixed zone, one with a change to summer time inside the
// data.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <map>
#include <tuple>
#include <vector>

#include "forged_file.h"
#include "graph_calendar.h"
#include "graph_model.h"
#include "time_zone.h"

using namespace aq50::graph;
using aq50::datafile::DataFile;

namespace {

// The zone is a POSIX TZ text, whose offsets count westward: JST-9 is nine hours ahead of UTC and
// NST3:30 three and a half hours behind.
struct ZoneCase {
  const char* what;
  const char* zone;
  int64_t start;      // first reading, UTC seconds
  uint32_t interval;  // seconds
  size_t count;
};

// CO2 readings that differ by hour and day: 400 + (i * 37) % 1100 ppm, with
// every 11th reading missing.
DataFile Readings(const ZoneCase& c) {
  DataFile file = aq50::datafile::test::PlainFile(c.count);
  for (auto& channel : file.channels) {
    // All channels get the same start and interval, so the file has a single time axis.
    channel.start.utcSeconds = c.start;
    channel.interval = c.interval;
  }
  for (size_t i = 0; i < c.count; ++i) {
    // 0xF000 marks a missing reading, here at i = 5, 16, 27 and so on. The others run from 400 to
    // 1499 ppm, far below that mark; i = 30 gives 400 + 1110 % 1100 = 410.
    file.channels[0].codes[i] = i % 11 == 5 ? 0xF000 : static_cast<uint16_t>(400 + (i * 37) % 1100);
  }
  return file;
}

// The second case starts on 23 March 2026 and spans the change of 29 March; the third starts on 26
// October and spans the one of 1 November. The odd 1234 seconds in the first keep its readings off
// the full hours.
const ZoneCase kCases[] = {
    {"Japan, 16 days at 7-minute intervals", "JST-9", 1767225600 + 1234, 420, 16 * 24 * 60 / 7},
    {"Central Europe across the change to summer time", "CET-1CEST,M3.5.0,M10.5.0/3", 1774224000, 600,
     10 * 24 * 6},
    {"Newfoundland (half-hour offset) and a back change", "NST3:30NDT,M3.2.0,M11.1.0", 1793000000, 900, 14 * 96},
};

TEST(Calendar, HeatMapCellsAreTheMeansOfTheirHourAndWeekday) {
  for (const ZoneCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Set before the file is built and kept for the whole pass, so the code under test and
    // localtime_r work in the same zone.
    ScopedTimeZone zone(c.zone);
    const DataFile data = Readings(c);
    std::optional<GraphFile> file = GraphFileFromData(data, QStringLiteral("/nowhere/x.thc"));
    ASSERT_TRUE(file.has_value());
    // Every reading but the first and last few days' edges: the range cuts
    // the data on both sides.
    const double fromMs = (static_cast<double>(c.start) + 3600.0 * 5) * 1000.0;
    const double toMs = (static_cast<double>(c.start) + static_cast<double>(c.interval * (c.count - 1)) - 3600.0 * 7) * 1000.0;
    const HeatMap map = HeatMapOf(file->channels[0], Range{fromMs, toMs});

    std::map<std::pair<int, int>, std::pair<double, size_t>> expected;  // (weekday, hour) -> sum, count
    for (size_t i = 0; i < c.count; ++i) {
      const int64_t t = c.start + static_cast<int64_t>(i) * c.interval;
      const double ms = static_cast<double>(t) * 1000.0;
      // Both ends of the range count. In the second case fromMs falls exactly on reading 30, so
      // leaving out the edge would change a cell.
      if (ms < fromMs || ms > toMs || data.channels[0].codes[i] == 0xF000) continue;
      const time_t when = static_cast<time_t>(t);
      std::tm local{};
      localtime_r(&when, &local);
      // tm_wday starts with Sunday as 0, while the map's rows start with Monday: Sunday becomes (0
      // + 6) % 7 = 6 and Monday 0. An hour that occurs twice when the clocks go back adds both
      // passes to one cell.
      auto& cell = expected[{(local.tm_wday + 6) % 7, local.tm_hour}];
      cell.first += data.channels[0].codes[i];
      ++cell.second;
    }
    for (int d = 0; d < kDaysOfWeek; ++d) {
      for (int h = 0; h < kHoursOfDay; ++h) {
        const auto it = expected.find({d, h});
        const auto& mean = map.mean[static_cast<size_t>(d)][static_cast<size_t>(h)];
        // A cell without readings must have no mean, not 0. This happens in the second case: its
        // only Sunday is the day of the change, when the hour from 2 to 3 does not exist.
        if (it == expected.end()) {
          EXPECT_FALSE(mean.has_value()) << d << " " << h;
          continue;
        }
        ASSERT_TRUE(mean.has_value()) << d << " " << h;
        EXPECT_EQ(map.values[static_cast<size_t>(d)][static_cast<size_t>(h)], it->second.second);
        EXPECT_NEAR(*mean, it->second.first / static_cast<double>(it->second.second), 1e-9) << d << " " << h;
      }
    }
  }
}

TEST(Calendar, DailyBandsHoldTheLowestMeanAndHighestOfEachLocalDay) {
  for (const ZoneCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ScopedTimeZone zone(c.zone);
    const DataFile data = Readings(c);
    std::optional<GraphFile> file = GraphFileFromData(data, QStringLiteral("/nowhere/x.thc"));
    ASSERT_TRUE(file.has_value());
    const double fromMs = static_cast<double>(c.start) * 1000.0;
    // The last reading lies count - 1 intervals after the first, so this range covers all the
    // data.
    const double toMs = (static_cast<double>(c.start) + static_cast<double>(c.interval * (c.count - 1))) * 1000.0;
    const std::vector<DayBand> bands = DailyBands(file->channels[0], Range{fromMs, toMs});

    struct Day {
      double low = 1e9, high = -1e9, sum = 0;
      size_t count = 0;
    };
    // The map sorts by year, month and day, so walking through it gives the days in time order,
    // the order in which the bands are expected.
    std::map<std::tuple<int, int, int>, Day> expected;
    for (size_t i = 0; i < c.count; ++i) {
      if (data.channels[0].codes[i] == 0xF000) continue;
      const time_t when = static_cast<time_t>(c.start + static_cast<int64_t>(i) * c.interval);
      std::tm local{};
      localtime_r(&when, &local);
      // localtime_r counts years from 1900 and months from 0, while QDate takes the full year and
      // months from 1.
      Day& day = expected[{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}];
      const double v = data.channels[0].codes[i];
      day.low = std::min(day.low, v);
      day.high = std::max(day.high, v);
      day.sum += v;
      ++day.count;
    }
    // Must stop the test on a mismatch, since the loop below indexes bands once for each expected
    // day.
    ASSERT_EQ(bands.size(), expected.size());
    size_t k = 0;
    for (const auto& [date, day] : expected) {
      const DayBand& band = bands[k++];
      EXPECT_EQ(band.day, QDate(std::get<0>(date), std::get<1>(date), std::get<2>(date)));
      EXPECT_EQ(band.values, day.count);
      // Lowest and highest are whole readings that a double holds exactly, so they are compared
      // without tolerance; the mean involves a division and gets one.
      EXPECT_EQ(band.min, day.low);
      EXPECT_EQ(band.max, day.high);
      EXPECT_NEAR(band.mean, day.sum / static_cast<double>(day.count), 1e-9);
      EXPECT_LT(band.startMs, band.endMs);
    }
  }
}

}  // namespace
