// The viewer's model against files no logger writes: the time axis keeps a
// bounded number of ticks for any span (a second to the whole calendar, or
// beyond it), axis values convert to whole milliseconds without overflow,
// and a file with times or texts beyond the limits never becomes series.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>
#include <climits>
#include <cmath>
#include <limits>

#include "data_file_format.h"
#include "forged_file.h"
#include "graph_model.h"
#include "time_zone.h"

using namespace aq50::graph;
using aq50::datafile::DataFile;
using aq50::datafile::kEarliestRecordTime;
using aq50::datafile::kLatestRecordTime;
using aq50::datafile::test::PlainFile;

namespace {

// Feeds the graph model ordinary, absurd and undefined times and checks that what comes back stays
// within the calendar it can show. Axis values are doubles holding milliseconds since the epoch,
// and most spans are built from one start in November 2023. TimeTicks and ShownMs are called
// directly, while a forged DataFile must first pass GraphFileFromData before GraphModel reports
// its time range. The tick tests put a time zone in place first, since the labels are checked as
// local time.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kStartMs = 1700000000000.0;
constexpr double kSecondMs = 1000.0;
constexpr double kDayMs = 86400 * kSecondMs;
constexpr double kYearMs = 365.25 * kDayMs;

}  // namespace

TEST(TimeTicks, StayWithinTheirBoundForAnySpanAndWidth) {
  const ScopedTimeZone zone(kCentralEuropeRule);
  struct Case {
    const char* name;
    Range visible;
    size_t fewest;  // ticks expected at least, with room for 12 or more
  };
  // The 64-bit row uses 9.3e18, just past 2^63 (about 9.22e18), so a plain cast of either end to a
  // 64-bit integer would be out of range.
  const Case cases[] = {
      {"a second", {kStartMs, kStartMs + kSecondMs}, 1},
      {"a day", {kStartMs, kStartMs + kDayMs}, 2},
      {"three years", {kStartMs, kStartMs + 3 * kYearMs}, 2},
      {"a millennium", {kStartMs, kStartMs + 1000 * kYearMs}, 2},
      {"the whole calendar", {kEarliestShownMs, kLatestShownMs}, 2},
      {"1e12 s", {kStartMs, kStartMs + 1e15}, 2},
      {"the ends of 64 bits", {-9.3e18, 9.3e18}, 2},
      {"wholly after the calendar", {kLatestShownMs + kDayMs, kLatestShownMs + 2 * kDayMs}, 0},
      {"a NaN end", {kStartMs, kNaN}, 0},
      {"infinite ends", {-kInfinity, kInfinity}, 2},
  };
  for (const Case& c : cases) {
    for (const int most : {1, 3, 12, 100000}) {
      SCOPED_TRACE(std::string(c.name) + ", at most " + std::to_string(most));
      const std::vector<TimeTick> ticks = TimeTicks(c.visible, most);
      // The bound is the smaller of the caller's limit and the model's own, so asking for 100000
      // must not give more than kMaxTimeTicks.
      EXPECT_LE(ticks.size(), static_cast<size_t>(std::min(most, kMaxTimeTicks)));
      if (most >= 12) {
        EXPECT_GE(ticks.size(), c.fewest);
      }
      QSet<QString> labels;
      for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i].ms, std::max(c.visible.min, kEarliestShownMs));
        // With a NaN end std::min returns its first argument, the NaN, and no comparison with NaN
        // holds, so a single tick would fail here. A span wholly after the calendar also admits
        // none, as its lower bound lies above its upper one.
        EXPECT_LE(ticks[i].ms, std::min(c.visible.max, kLatestShownMs));
        if (i > 0) {
          EXPECT_GT(ticks[i].ms, ticks[i - 1].ms);
        }
        EXPECT_FALSE(ticks[i].label.trimmed().isEmpty());
        labels.insert(ticks[i].label);
      }
      // The set drops repeats, so equal sizes mean that no two ticks share a label.
      EXPECT_EQ(static_cast<size_t>(labels.size()), ticks.size());
    }
  }
}

TEST(TimeTicks, SpansOfCenturiesFallOnNewYearsOfRoundYears) {
  const ScopedTimeZone zone(kJapanRule);
  const std::vector<TimeTick> ticks = TimeTicks({kEarliestShownMs, kLatestShownMs}, 10);
  ASSERT_FALSE(ticks.empty());
  for (const TimeTick& tick : ticks) {
    // fromMSecsSinceEpoch gives local time, so the zone object must outlive this loop for midnight
    // on 1 January to match the ticks.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(tick.ms));
    EXPECT_EQ(local.date().dayOfYear(), 1) << tick.label.toStdString();
    EXPECT_EQ(local.time(), QTime(0, 0)) << tick.label.toStdString();
    EXPECT_EQ(local.date().year() % 1000, 0) << tick.label.toStdString();
    EXPECT_EQ(tick.label, QString::number(local.date().year()));
  }
}

TEST(ShownMs, HoldsEveryDoubleToTheMomentsShown) {
  const std::pair<double, double> cases[] = {
      {kStartMs, kStartMs},
      {kNaN, kEarliestShownMs},
      {-kInfinity, kEarliestShownMs},
      {kInfinity, kLatestShownMs},
      {-1e30, kEarliestShownMs},
      {1e30, kLatestShownMs},
      {9.3e18, kLatestShownMs},
  };
  // NaN needs a rule of its own, because it compares false with both limits; it goes to the
  // earliest moment.
  for (const auto& [in, out] : cases) EXPECT_EQ(static_cast<double>(ShownMs(in)), out) << in;
}

TEST(GraphFiles, AreNotMadeOfChannelsBeyondTheLimits) {
  const struct {
    const char* name;
    void (*edit)(DataFile&);
    bool shown;
  } cases[] = {
      {"a plain file", [](DataFile&) {}, true},
      {"start at the largest 64-bit time", [](DataFile& f) { f.channels[0].start.utcSeconds = INT64_MAX; }, false},
      {"start at the smallest 64-bit time", [](DataFile& f) { f.channels[1].start.utcSeconds = INT64_MIN; }, false},
      {"interval 0xFFFFFFFF", [](DataFile& f) { f.channels[2].interval = 0xFFFFFFFF; }, false},
      {"a 65535-byte logger name", [](DataFile& f) { f.channels[0].machineName = QByteArray(0xFFFF, 'm'); }, false},
      {"a 65535-byte unit", [](DataFile& f) { f.channels[2].unit.text = QByteArray(0xFFFF, 'u'); }, false},
      {"the latest start with no interval",
       [](DataFile& f) {
         for (auto& c : f.channels) {
           c.start.utcSeconds = kLatestRecordTime;
           c.interval = 0;
         }
       },
       true},
      {"the earliest start", [](DataFile& f) { for (auto& c : f.channels) c.start.utcSeconds = kEarliestRecordTime; }, true},
  };
  for (const auto& c : cases) {
    // Each row edits a fresh file, so one row's damage can't reach the next. The damaged rows
    // touch a single channel, which is enough to refuse the whole file.
    DataFile data = PlainFile(8000);
    c.edit(data);
    QString error;
    const std::optional<GraphFile> file = GraphFileFromData(data, QStringLiteral("/x/forged.thc"), &error);
    EXPECT_EQ(file.has_value(), c.shown) << c.name;
    // The error text is empty exactly when a file is returned.
    EXPECT_EQ(error.isEmpty(), c.shown) << c.name;
    if (file) {
      GraphModel model;
      model.Add(*file);
      const std::optional<Range> range = model.TimeRange();
      ASSERT_TRUE(range) << c.name;
      // One hour, 3,600,000 ms, is allowed beyond the shown calendar at either end.
      EXPECT_GE(range->min, kEarliestShownMs - 3600 * kSecondMs) << c.name;
      EXPECT_LE(range->max, kLatestShownMs + 3600 * kSecondMs) << c.name;
    }
  }
}
