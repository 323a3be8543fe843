// The viewer's model without a screen: the series of a file with their
// breaks, units and names, the warning limits, several files at once, what a
// file that cannot be read reports, the time axis ticks, the CSV names and
// the command line.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <vector>

#include "data_file_writer.h"
#include "command_line.h"
#include "fixture.h"
#include "graph_model.h"
#include "local_time.h"
#include "time_zone.h"

using namespace aq50::graph;
using namespace aq50::graph::test;
using aq50::datafile::ReadError;

namespace {

class GraphModelTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }

  // Takes a fixture through a real file and back. When that fails, the failure is recorded and an
  // empty GraphFile returned, so a test has to check the number of channels before it indexes
  // them.
  GraphFile Load(const QString& name, const Fixture& fixture) {
    EXPECT_TRUE(WriteFixture(PathOf(name), fixture));
    LoadResult result = LoadGraphFile(PathOf(name));
    EXPECT_TRUE(result.ok()) << result.message.toStdString();
    return result.ok() ? std::move(*result.file) : GraphFile{};
  }

  // Each test has a folder of its own, which is deleted together with this object, so file names
  // may repeat between tests.
  QTemporaryDir dir_;
};

using Points = std::vector<std::pair<size_t, double>>;  // (record index, value)

// The runs of a channel as (record index, value) lists, checked against the
// record times of the fixture.
std::vector<Points> RunsOf(const ChannelSeries& channel, const Fixture& fixture) {
  std::vector<Points> runs;
  for (const Run& run : channel.runs) {
    Points points;
    for (const QPointF& p : run) {
      // Turns a point's time back into its record number: at an interval of 60 s, a point 120000
      // ms after the start is record 2.
      const double index = (p.x() - RecordMs(fixture, 0)) / (fixture.interval * 1000.0);
      // A fraction here means that the point lies between two records. The cast below would hide
      // that by rounding it down.
      EXPECT_EQ(index, std::floor(index)) << "not on a record's time: " << p.x();
      points.emplace_back(static_cast<size_t>(index), p.y());
    }
    runs.push_back(points);
  }
  return runs;
}

}  // namespace

TEST_F(GraphModelTest, LinesBreakWhereTheLoggerRecordedNoValue) {
  Fixture f;
  // Three different codes stand for no CO2 value here. Records 1, 4 and 5 drop out, which leaves a
  // run of one point and a run of two.
  f.co2 = {400, 0xF000, 410, 420, 0xF00F, 0xE000};
  // Temperature codes are tenths of a degree above an offset of 1000, so 1215 is 21.5 °C. The
  // codes 0xEEEE and 279 give no value, and each of them ends a run.
  f.temperature = {1200, 1215, 0xEEEE, 1230, 279, 1250};
  // Humidity uses the same offset and tenths, so 1999 is 99.9 %RH. This channel has no gap and
  // must stay in one run.
  f.humidity = {1450, 1460, 1470, 1480, 1490, 1999};
  const GraphFile file = Load("gaps.thc", f);

  EXPECT_EQ(file.path, QDir(dir_.path()).absoluteFilePath("gaps.thc"));
  EXPECT_EQ(file.loggerName, "Lab-1");
  EXPECT_EQ(file.firstMs, RecordMs(f, 0));
  // The end of the file is its last record, even though CO2 has no value there.
  EXPECT_EQ(file.lastMs, RecordMs(f, 5));
  ASSERT_EQ(file.channels.size(), 3u);

  // What one channel must look like after loading. A run is a stretch of neighbouring records that
  // all have a value, and the chart draws no line from one run to the next.
  struct Expected {
    Quantity quantity;
    QString name, unit, label;
    std::vector<Points> runs;
    size_t values;
    double min, max;
  };
  const Expected expected[] = {
      {Quantity::kCo2, "CO2", "ppm", "Lab-1: CO2", {{{0, 400}}, {{2, 410}, {3, 420}}}, 3, 400, 420},
      {Quantity::kTemperature, "Temp", "°C", "Lab-1: Temp", {{{0, 20.0}, {1, 21.5}}, {{3, 23.0}}, {{5, 25.0}}}, 4,
       20.0, 25.0},
      {Quantity::kHumidity, "Humidity", "%RH", "Lab-1: Humidity",
       {{{0, 45.0}, {1, 46.0}, {2, 47.0}, {3, 48.0}, {4, 49.0}, {5, 99.9}}}, 6, 45.0, 99.9},
  };
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(expected[k].name.toStdString());
    const ChannelSeries& channel = file.channels[k];
    EXPECT_EQ(channel.quantity, expected[k].quantity);
    EXPECT_EQ(channel.name, expected[k].name);
    EXPECT_EQ(channel.unit, expected[k].unit);
    EXPECT_EQ(file.SeriesLabel(channel), expected[k].label);
    EXPECT_EQ(channel.recordCount, 6u);
    // Gaps count as records but not as values: CO2 has 6 records and 3 values.
    EXPECT_EQ(channel.valueCount, expected[k].values);
    EXPECT_DOUBLE_EQ(channel.minValue, expected[k].min);
    EXPECT_DOUBLE_EQ(channel.maxValue, expected[k].max);
    const std::vector<Points> runs = RunsOf(channel, f);
    // The number of runs, and below the number of points in each, must match before anything is
    // indexed.
    ASSERT_EQ(runs.size(), expected[k].runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
      ASSERT_EQ(runs[r].size(), expected[k].runs[r].size()) << "run " << r;
      for (size_t i = 0; i < runs[r].size(); ++i) {
        EXPECT_EQ(runs[r][i].first, expected[k].runs[r][i].first);
        EXPECT_DOUBLE_EQ(runs[r][i].second, expected[k].runs[r][i].second);
      }
    }
    EXPECT_FALSE(channel.upperLimit.has_value());
    EXPECT_FALSE(channel.lowerLimit.has_value());
  }
}

TEST_F(GraphModelTest, LimitsAreShownWhereTheFileHoldsThem) {
  struct Case {
    const char* name;
    std::array<uint16_t, 6> codes;  // lower and upper of CO2, temperature, humidity
    std::array<std::optional<double>, 6> limits;
  };
  const Case cases[] = {
      {"all", {400, 1000, 1100, 1300, 1300, 1700}, {400, 1000, 10.0, 30.0, 30.0, 70.0}},
      {"none",
       {kNoCo2Limit, kNoCo2Limit, kNoLimit, kNoLimit, kNoLimit, kNoLimit},
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      // 0x2177: 375 x 2^2 ppm; 0 alone is no humidity code.
      {"some", {0xF00F, 0x2177, 950, kNoLimit, 0, 1850}, {std::nullopt, 1500, -5.0, std::nullopt, std::nullopt, 85.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f = SteadyFixture(10);
    f.limits = c.codes;
    // Each case writes a file of its own name, so none reads what an earlier one left.
    const GraphFile file = Load(QString("limits-%1.thc").arg(c.name), f);
    ASSERT_EQ(file.channels.size(), 3u);
    GraphModel model;
    model.Add(file);
    for (size_t k = 0; k < 3; ++k) {
      const ChannelSeries& channel = file.channels[k];
      // The limits lie in pairs, lower before upper: temperature is channel 1 and has entries 2
      // and 3.
      EXPECT_EQ(channel.lowerLimit, c.limits[2 * k]) << "channel " << k;
      EXPECT_EQ(channel.upperLimit, c.limits[2 * k + 1]) << "channel " << k;
      // The value axis shows the limits as well as the values.
      const std::optional<Range> range = model.ValueRange(channel.quantity);
      ASSERT_TRUE(range.has_value());
      for (const auto& limit : {channel.lowerLimit, channel.upperLimit}) {
        if (limit) {
          // The comparison is strict, so a limit never lies on the edge of the chart. In the first
          // case the lower CO2 limit of 400 is also the smallest value, and the axis still has to
          // start below it.
          EXPECT_LT(range->min, *limit);
          EXPECT_GT(range->max, *limit);
        }
      }
    }
  }
}

// A file written without kinds and without limit items: the channels are
// taken by their numbers, an unknown one is left out, and limits that read
// as zero are no limits.
TEST_F(GraphModelTest, ChannelsWithoutKindsAreTakenByNumber) {
  // The start time goes into the file as local time and is compared below as UTC, so the zone must
  // be the same while writing and while loading.
  ScopedTimeZone zone(kJapanRule);
  const QString path = PathOf("plain.thc");
  {
    aq50::datafile::DataFileWriter writer;
    ASSERT_EQ(writer.WriteOpen(path), 1);
    writer.StartSetHeader();
    // The order 3, 1, 7 is deliberately not ascending: the channels have to come out in the order
    // of the file, not sorted by number.
    for (const uint16_t ch : std::initializer_list<uint16_t>{3, 1, 7}) writer.RegistChannelNo(ch);
    ASSERT_EQ(writer.SaveHeader(), 1);
    std::tm local{};
    ASSERT_TRUE(aq50::datafile::ToLocalTime(kStart, local));
    const std::vector<std::pair<uint16_t, std::vector<uint16_t>>> channels = {
        {3, {1500, 1510}}, {1, {0, 800}}, {7, {1, 2}}};
    // The channels are written in the order they were registered, each from StartSetRecord to
    // SaveChannel, and the file is closed before it is loaded.
    for (const auto& [number, codes] : channels) {
      writer.StartSetRecord();
      writer.SetChannelName(number, QByteArray("\x8e\xbc\x93\x78", 4));  // "湿度" in Shift_JIS
      writer.SetRecSTime(local, 0);
      writer.SetRecordInterval(120, 0);
      writer.SetRawData(0, static_cast<int32_t>(codes.size()), codes.data());
      ASSERT_EQ(writer.SaveChannel(), 1);
    }
    ASSERT_EQ(writer.Close(), 1);
  }
  const LoadResult result = LoadGraphFile(path);
  ASSERT_TRUE(result.ok()) << result.message.toStdString();
  const GraphFile& file = *result.file;
  // Number 7 matches no quantity and is dropped without making the whole file fail. Number 3 is
  // humidity and 1 is CO2, so humidity comes first.
  ASSERT_EQ(file.channels.size(), 2u);
  EXPECT_EQ(file.channels[0].quantity, Quantity::kHumidity);
  EXPECT_EQ(file.channels[0].name, "湿度");
  // The file gives no unit, so it follows from the quantity.
  EXPECT_EQ(file.channels[0].unit, "%RH");  // no unit in the file
  EXPECT_EQ(file.channels[1].quantity, Quantity::kCo2);
  // The second record comes one interval of 120 s after the start. The point is also the last of
  // the first run, so the code 0 before it did not end that run.
  EXPECT_EQ(file.channels[1].runs.front().back(), QPointF((kStart + 120) * 1000.0, 800));
  for (const ChannelSeries& channel : file.channels) {
    EXPECT_FALSE(channel.upperLimit.has_value());
    EXPECT_FALSE(channel.lowerLimit.has_value());
  }
  EXPECT_EQ(file.loggerName, "plain");  // no machine name: the file's name
}

TEST_F(GraphModelTest, SeveralFilesShareTheAxes) {
  Fixture a = SteadyFixture(5);
  Fixture b = SteadyFixture(3);
  // One day after the first file, so the shared time axis has to span both recordings and the gap
  // between them.
  b.start = kStart + 86400;
  b.logger = "Office-2";
  b.co2 = {300, 2000, 0xF000};
  b.humidity = {kNoLimit, kNoLimit, kNoLimit};  // no humidity value at all
  GraphModel model;
  EXPECT_EQ(model.WindowTitle(), "GraphTool");
  // Without a file there is no range at all, rather than one from zero to zero.
  EXPECT_FALSE(model.TimeRange().has_value());
  model.Add(Load("a.thc", a));
  model.Add(Load("b.thc", b));

  ASSERT_EQ(model.files().size(), 2u);
  EXPECT_EQ(model.WindowTitle(), "GraphTool - a.thc, b.thc");
  EXPECT_EQ(model.files()[1].SeriesLabel(model.files()[1].channels[0]), "Office-2: CO2");
  // The axis ends at the last record of the second file, although neither CO2 nor humidity has a
  // value there.
  EXPECT_EQ(model.TimeRange(), (Range{RecordMs(a, 0), RecordMs(b, 2)}));
  const std::optional<Range> co2 = model.ValueRange(Quantity::kCo2);
  ASSERT_TRUE(co2.has_value());
  // The axis covers both files: 300 to 2000 ppm from the second one contains the 400 to 420 ppm of
  // the first. The margin then takes it past both ends.
  EXPECT_LT(co2->min, 300);
  EXPECT_GE(co2->min, 0);  // ppm stays above zero
  EXPECT_GT(co2->max, 2000);
  EXPECT_EQ(model.AxisTitle(Quantity::kTemperature), "温度 [°C]");
  // A channel without any value stays in the list with no runs, so index 2 is still humidity.
  EXPECT_TRUE(model.files()[1].channels[2].runs.empty());

  // The same file opened again replaces the one on show.
  a.co2 = {999, 999};
  a.temperature = {1200, 1200};
  a.humidity = {1400, 1400};
  // The path decides whether it is the same file. The new content takes the old place at index 0,
  // so the order of the files does not change.
  model.Add(Load("a.thc", a));
  ASSERT_EQ(model.files().size(), 2u);
  EXPECT_EQ(model.files()[0].channels[0].maxValue, 999);
  // The old recording ended at record 4; the end must come from the new content and not from the
  // longer old one.
  EXPECT_EQ(model.files()[0].lastMs, RecordMs(a, 1));

  model.Clear();
  EXPECT_TRUE(model.empty());
  EXPECT_FALSE(model.ValueRange(Quantity::kCo2).has_value());
}

TEST_F(GraphModelTest, ValueAxesHaveAMarginAndKeepToTheirScale) {
  struct Case {
    const char* name;
    std::vector<uint16_t> co2, temperature, humidity;
    Range co2Range, temperatureRange, humidityRange;
  };
  // In the wide case the CO2 margin is 5 % of 2000, so 100: the top becomes 2100, and the bottom
  // would be -100 but stops at 0. Temperature runs from -10 to 30 °C with a margin of 2 and may go
  // below zero, to -12. Humidity from 0.1 to 99.9 would pass both its ends and is held at 0 and
  // 100.
  const Case cases[] = {
      // Flat lines get the smallest margin: 10 ppm, 0.5 °C, 1 %RH.
      {"flat", {500, 500}, {1200, 1200}, {1500, 1500}, {490, 510}, {19.5, 20.5}, {49, 51}},
      // 5 % of the span either side, but not below 0 ppm or 0 %RH nor above 100 %RH.
      {"wide", {0, 2000}, {900, 1300}, {1001, 1999}, {0, 2100}, {-12, 32}, {0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.co2 = c.co2;
    f.temperature = c.temperature;
    f.humidity = c.humidity;
    GraphModel model;
    model.Add(Load(QString("%1.thc").arg(c.name), f));
    const Range want[] = {c.co2Range, c.temperatureRange, c.humidityRange};
    for (const Quantity q : kQuantities) {
      const std::optional<Range> got = model.ValueRange(q);
      ASSERT_TRUE(got.has_value());
      // The quantity's own number is the index, so the order in want must follow the enum: CO2,
      // temperature, humidity.
      const Range& expected = want[static_cast<size_t>(q)];
      EXPECT_NEAR(got->min, expected.min, 1e-9) << QuantityTitle(q).toStdString();
      EXPECT_NEAR(got->max, expected.max, 1e-9) << QuantityTitle(q).toStdString();
    }
  }
}

TEST_F(GraphModelTest, UnreadableFilesSayWhichAndWhy) {
  ASSERT_TRUE(WriteFixture(PathOf("good.thc"), SteadyFixture(20)));
  const QByteArray good = ReadBytes(PathOf("good.thc"));
  // Makes sure that the bytes changed below, at 8 and 60, exist.
  ASSERT_GT(good.size(), 100);
  QByteArray damaged = good;
  // A single flipped bit leaves the length and the start of the file as they were, so only the
  // checksum can reveal it.
  damaged[60] = static_cast<char>(damaged[60] ^ 0x01);
  QByteArray newer = good;
  // This change would upset a checksum too, yet the version is what must be reported: a newer
  // format cannot be judged by the rules of this one.
  newer[8] = 2;

  struct Case {
    const char* file;
    QByteArray bytes;  // none: the file is not there
    ReadError error;
    QString summary;
  };
  const Case cases[] = {
      {"cut.thc", good.left(good.size() - 7), ReadError::kTruncated, "途中で切れています"},
      {"damaged.thc", damaged, ReadError::kBadChecksum, "壊れています"},
      {"newer.thc", newer, ReadError::kNewerVersion, "新しい形式"},
      {"notes.txt.thc", "just some text\n", ReadError::kNotDataFile, "データファイル (.thc) ではありません"},
      {"missing.thc", {}, ReadError::kCannotOpen, "読み込めません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = PathOf(c.file);
    // For the missing file nothing is written, so loading meets a path that does not exist.
    if (!c.bytes.isEmpty()) {
      ASSERT_TRUE(WriteBytes(path, c.bytes));
    }
    const LoadResult result = LoadGraphFile(path);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, c.error);
    // The path appears as the user's system spells it, with backslashes on Windows.
    EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(path))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(c.summary)) << result.message.toStdString();
    // The reader's own words come along, and they name a newer version.
    EXPECT_FALSE(result.detail.isEmpty());
    EXPECT_TRUE(result.message.contains(result.detail));
    if (c.error == ReadError::kNewerVersion) {
      EXPECT_TRUE(result.detail.contains("2.0"));
    }
  }

  // A sound file with nothing the viewer can draw.
  {
    // The file itself is complete and properly closed, but neither the channel number 9 nor the
    // kind 99 belongs to a quantity the viewer knows.
    aq50::datafile::DataFileWriter writer;
    ASSERT_EQ(writer.WriteOpen(PathOf("other.thc")), 1);
    writer.StartSetHeader();
    writer.RegistChannelNo(9);
    ASSERT_EQ(writer.SaveHeader(), 1);
    writer.StartSetRecord();
    writer.SetChannelName(9, "Pulse");
    writer.SetChAttr55(99);
    const uint16_t codes[] = {1, 2};
    writer.SetRawData(0, 2, codes);
    ASSERT_EQ(writer.SaveChannel(), 1);
    ASSERT_EQ(writer.Close(), 1);
  }
  const LoadResult other = LoadGraphFile(PathOf("other.thc"));
  // A file can be read without any fault and still not be ok: with no channel to draw it is
  // refused with a message of its own.
  EXPECT_FALSE(other.ok());
  EXPECT_TRUE(other.message.contains("other.thc"));
  EXPECT_TRUE(other.message.contains("表示できるチャンネル"));
}

TEST(TimeTicks, FallOnRoundLocalTimesWithUniqueLabels) {
  // Set before the first use of ms below, which turns local times into UTC, and kept while the
  // ticks are made and read back.
  ScopedTimeZone zone(kJapanRule);
  const auto ms = [](int y, int mo, int d, int h, int mi) {
    return static_cast<double>(QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch());
  };
  struct Case {
    const char* name;
    Range visible;
    int most;
    QStringList labels;
  };
  // The number behind each range is the most ticks allowed, and the finest step that keeps to it
  // is expected. The first range is 130 minutes long: steps of 30 give five ticks, as 12:00 on the
  // very edge still counts. In the last one, weekly ticks would be nine, more than 6, so every
  // second Monday is used. Labels gain the date once the range crosses midnight, and the year once
  // it crosses into a new one.
  const Case cases[] = {
      {"half hours within a morning", {ms(2023, 11, 15, 9, 50), ms(2023, 11, 15, 12, 0)}, 5,
       {"10:00", "10:30", "11:00", "11:30", "12:00"}},
      {"three hours over midnight", {ms(2023, 11, 14, 17, 13), ms(2023, 11, 15, 17, 13)}, 8,
       {"11/14 18:00", "11/14 21:00", "11/15 00:00", "11/15 03:00", "11/15 06:00", "11/15 09:00", "11/15 12:00",
        "11/15 15:00"}},
      {"days", {ms(2023, 11, 14, 12, 0), ms(2023, 11, 19, 12, 0)}, 6,
       {"11/15", "11/16", "11/17", "11/18", "11/19"}},
      // Fortnights start on a Monday.
      {"fortnights into a new year", {ms(2023, 12, 1, 0, 0), ms(2024, 1, 30, 0, 0)}, 6,
       {"2023/12/11", "2023/12/25", "2024/01/08", "2024/01/22"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList labels;
    for (const TimeTick& tick : TimeTicks(c.visible, c.most)) {
      EXPECT_GE(tick.ms, c.visible.min);
      EXPECT_LE(tick.ms, c.visible.max);
      // The label reads the tick's own local time.
      const QString full = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(tick.ms)).toString("yyyy/MM/dd HH:mm");
      // Labels leave out parts of the date or the time, so each must be a piece of the full local
      // time of its own tick.
      EXPECT_TRUE(full.contains(tick.label)) << full.toStdString() << " vs " << tick.label.toStdString();
      labels << tick.label;
    }
    EXPECT_EQ(labels, c.labels);
  }
}

TEST(TimeTicks, TheRepeatedHourOfAutumnStillReadsUniquely) {
  ScopedTimeZone zone(kCentralEuropeRule);
  // 2023-10-29 03:00 CEST (01:00 UTC) turns back to 02:00 CET. Hourly ticks
  // from 23:30 to 01:30 UTC fall at 00:00 UTC (02:00 CEST) and 01:00 UTC
  // (02:00 CET).
  const Range night{1698535800000.0, 1698543000000.0};
  // The range is two hours long, so at most two ticks means hourly steps.
  const std::vector<TimeTick> ticks = TimeTicks(night, 2);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0].ms, 1698537600000.0);
  // One real hour after the first tick, although the clock on the wall shows the same time for
  // both.
  EXPECT_EQ(ticks[1].ms, 1698541200000.0);
  EXPECT_EQ(ticks[0].label, "02:00");
  EXPECT_NE(ticks[1].label, ticks[0].label);
  // The two labels may differ in white space only, so both still read as 02:00.
  EXPECT_EQ(ticks[1].label.trimmed(), "02:00");
}

TEST(AxisSteps, AreOneTwoOrFiveTimesAPowerOfTen) {
  // Each case is a span and the most steps it may be cut into; the raw step is rounded up to the
  // next 1, 2 or 5. So 100 / 6 = 16.7 becomes 20, 2500 / 6 = 416.7 becomes 500, and 60 / 6 is
  // exactly 10 and stays. A span of zero or less has no step of its own and gets 1.
  const std::pair<std::pair<double, int>, double> cases[] = {
      {{100, 6}, 20}, {{2500, 6}, 500}, {{1, 6}, 0.2}, {{44, 6}, 10}, {{60, 6}, 10}, {{0, 6}, 1}, {{-5, 6}, 1}};
  for (const auto& [in, step] : cases) EXPECT_DOUBLE_EQ(NiceStep(in.first, in.second), step) << in.first;
}

TEST(CsvNames, FollowTheDataFilesAndNeverCollide) {
  // Only the paths matter here; no such files need to exist.
  std::vector<GraphFile> files(4);
  files[0].path = "/data/a/x.thc";
  files[1].path = "/data/b/x.thc";
  files[2].path = "/data/c/y.2023.thc";
  files[3].path = "/data/d/x.thc";
  // All files go into one folder, so data files of the same name from different folders would
  // overwrite each other's CSV. The first keeps its plain name and later ones are numbered from 2.
  // Only the last suffix is replaced, which keeps the 2023 in the name of the third.
  EXPECT_EQ(CsvPathsInFolder(files, "/out"),
            (QStringList{"/out/x.csv", "/out/x (2).csv", "/out/y.2023.csv", "/out/x (3).csv"}));
}

TEST(CommandLineTest, ModesAndUsage) {
  using Mode = CommandLine::Mode;
  struct Case {
    QStringList args;
    Mode mode;
    QString file, output;
  };
  // An export needs one output and exactly one data file, in either order, and only one kind of
  // export can be asked for at a time. Unknown words with two dashes are refused, but "-platform"
  // with one dash is a file name, while "-h" is still help. After "--" everything is a file name,
  // even "--help".
  const Case cases[] = {
      {{}, Mode::kWindow, "", ""},
      {{"/data/a.thc"}, Mode::kWindow, "/data/a.thc", ""},
      {{"-platform"}, Mode::kWindow, "-platform", ""},  // a path, whatever it looks like
      {{"with\ttab\nand newline.thc"}, Mode::kWindow, "with\ttab\nand newline.thc", ""},
      {{"--export-png", "out.png", "a.thc"}, Mode::kExportPng, "a.thc", "out.png"},
      {{"--export-csv", "out.csv", "a.thc"}, Mode::kExportCsv, "a.thc", "out.csv"},
      {{""}, Mode::kUsage, "", ""},
      {{"--export-png"}, Mode::kUsage, "", ""},
      {{"--export-csv", "out.csv"}, Mode::kUsage, "", ""},
      {{"--export-csv", "", "a.thc"}, Mode::kUsage, "", ""},
      {{"--export-svg", "out.svg", "a.thc"}, Mode::kUsage, "", ""},
      {{"a.thc", "b.thc"}, Mode::kWindow, "a.thc", ""},  // both open; the first given here
      {{"--", "--help"}, Mode::kWindow, "--help", ""},
      {{"--export-png", "out.png", "a.thc", "b.thc"}, Mode::kUsage, "", ""},
      {{"--help"}, Mode::kHelp, "", ""},
      {{"-h"}, Mode::kHelp, "", ""},
      {{"a.thc", "--help"}, Mode::kHelp, "", ""},
      {{"--version"}, Mode::kVersion, "", ""},
      {{"--export-csv", "-", "a.thc"}, Mode::kExportCsv, "a.thc", "-"},
      {{"a.thc", "--export-csv", "-"}, Mode::kExportCsv, "a.thc", "-"},
      {{"--export-png", "a.png", "--export-csv", "a.csv", "a.thc"}, Mode::kUsage, "", ""},
      {{"--nonsense", "a.thc"}, Mode::kUsage, "", ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.mode, c.mode) << c.args.join(' ').toStdString();
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.output, c.output);
    // An error text comes with wrong usage and with nothing else, so help and version leave it
    // empty.
    EXPECT_EQ(line.error.isEmpty(), c.mode != Mode::kUsage) << c.args.join(' ').toStdString();
  }
  // The files keep the order in which they were given, and a space inside a name does not split
  // it.
  EXPECT_EQ(ParseCommandLine({"a.thc", "b.thc", "c d.thc"}).files, (QStringList{"a.thc", "b.thc", "c d.thc"}));
}
