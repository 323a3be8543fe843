// The statistics of the visible range, against figures worked out by hand
// from a small file written here: a missing reading, values above and below
// the warning limits, a value equal to a limit, a channel without limits,
// ranges that cut the file, and two files with different intervals. Also
// the command line of the report's export.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "command_line.h"
#include "fixture.h"
#include "graph_model.h"
#include "graph_statistics.h"
#include "time_zone.h"

using namespace aq50::graph;
using namespace aq50::graph::test;

namespace {

// Six records a minute apart.
//   CO2 ppm     400  (error) 1600  1700  900  1450   limits 500 / 1500
//   Temp °C    20.0   21.5  (err)  30.0  15.0  26.0   limits 16.0 / 26.0
//   Humidity % 45.0   46.0  47.0   48.0  49.0  50.0   no limits
Fixture HandFixture() {
  // CO2 is stored as plain ppm, while temperature and humidity are stored as 1000 plus ten times
  // the value: 1215 stands for 21.5 °C and 1450 for 45.0 %. The limits use the same scales, so
  // 1160 and 1260 are 16.0 and 26.0 °C. Changing a value here invalidates the hand-worked figures
  // in the tests below.
  Fixture f;
  f.co2 = {400, 0xF000, 1600, 1700, 900, 1450};
  f.temperature = {1200, 1215, 0xEEEE, 1300, 1150, 1260};
  f.humidity = {1450, 1460, 1470, 1480, 1490, 1500};
  f.limits = {500, 1500, 1160, 1260, kNoLimit, kNoLimit};
  return f;
}

// Writes fixtures to real files and reads them back through the loader, so the statistics are
// computed on data that went through the file format.
class GraphStatisticsTest : public ::testing::Test {
 protected:
  // Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
  // After a failed load the test carries on with an empty GraphFile, so the size checks in the
  // callers must come before any indexing.
  GraphFile Load(const QString& name, const Fixture& fixture) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(WriteFixture(path, fixture));
    LoadResult result = LoadGraphFile(path);
    EXPECT_TRUE(result.ok()) << result.message.toStdString();
    return result.ok() ? std::move(*result.file) : GraphFile{};
  }

  // gtest builds a new fixture object for each test, so each one has its own folder and several
  // can reuse the name "hand.thc".
  QTemporaryDir dir_;
};

// An empty min, max or mean means that the range holds no valid reading. Empty seconds mean that
// the channel has no such limit, which differs from 0: a limit exists but no record in the range
// is beyond it. The records count includes the missing ones.
struct Expected {
  size_t records, missing;
  std::optional<double> min, max, mean;
  std::optional<int64_t> secondsAbove, secondsBelow;
};

void ExpectStatistics(const ChannelStatistics& s, const Expected& e) {
  EXPECT_EQ(s.records, e.records);
  EXPECT_EQ(s.missing, e.missing);
  EXPECT_EQ(s.min, e.min);
  EXPECT_EQ(s.max, e.max);
  // Stops this helper before the dereference below when only one side has a mean; the caller still
  // goes on. The mean is the one figure that comes from a division, so it is compared with a
  // rounding tolerance, while min and max must match exactly.
  ASSERT_EQ(s.mean.has_value(), e.mean.has_value());
  if (e.mean) {
    EXPECT_DOUBLE_EQ(*s.mean, *e.mean);
  }
  EXPECT_EQ(s.secondsAbove, e.secondsAbove);
  EXPECT_EQ(s.secondsBelow, e.secondsBelow);
}

}  // namespace

TEST_F(GraphStatisticsTest, FiguresOfTheVisibleRangeMatchTheHandWorkedOnes) {
  const Fixture f = HandFixture();
  GraphModel model;
  model.Add(Load("hand.thc", f));
  const std::optional<double> none;
  const std::optional<int64_t> noTime;

  struct Case {
    const char* what;
    Range range;
    Expected co2, temperature, humidity;
  };
  // Times are in milliseconds. Each record beyond a limit counts for one whole interval: 1600 and
  // 1700 ppm give 2 * 60 = 120 s. The temperature mean is 22.5 both for the whole file and for
  // records 2 to 4, where it is (30 + 15) / 2, so there the CO2 mean, 4200 / 3 = 1400, is what
  // shows that the range was applied.
  const Case cases[] = {
      {"whole file",
       {RecordMs(f, 0), RecordMs(f, 5)},
       // 400+1600+1700+900+1450 = 6050 over 5; 1600, 1700 above; 400 below.
       {6, 1, 400, 1700, 1210.0, 120, 60},
       // 20+21.5+30+15+26 = 112.5 over 5; only 30.0 above (26.0 is the limit).
       {6, 1, 15.0, 30.0, 22.5, 60, 60},
       {6, 0, 45.0, 50.0, 47.5, noTime, noTime}},
      {"records 2 to 4, both ends included",
       {RecordMs(f, 2), RecordMs(f, 4)},
       {3, 0, 900, 1700, 1400.0, 120, 0},
       {3, 1, 15.0, 30.0, 22.5, 60, 60},
       {3, 0, 47.0, 49.0, 48.0, noTime, noTime}},
      {"half a minute either side of record 1",
       {RecordMs(f, 1) - 30000, RecordMs(f, 1) + 30000},
       {1, 1, none, none, none, 0, 0},
       {1, 0, 21.5, 21.5, 21.5, 0, 0},
       {1, 0, 46.0, 46.0, 46.0, noTime, noTime}},
      {"between two records",
       {RecordMs(f, 0) + 1000, RecordMs(f, 1) - 1000},
       {0, 0, none, none, none, 0, 0},
       {0, 0, none, none, none, 0, 0},
       {0, 0, none, none, none, noTime, noTime}},
      {"from before the first record into the file",
       {RecordMs(f, 0) - 3600000, RecordMs(f, 1)},
       {2, 1, 400, 400, 400.0, 0, 60},
       {2, 0, 20.0, 21.5, 20.75, 0, 0},
       {2, 0, 45.0, 46.0, 45.5, noTime, noTime}},
      {"after the last record",
       {RecordMs(f, 5) + 1000, RecordMs(f, 5) + 3600000},
       {0, 0, none, none, none, 0, 0},
       {0, 0, none, none, none, 0, 0},
       {0, 0, none, none, none, noTime, noTime}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ChannelStatistics> all = StatisticsOf(model, c.range);
    // Fatal, because the lines below index three entries. The order is CO2, temperature, humidity.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].label, "Lab-1: CO2");
    EXPECT_EQ(all[1].label, "Lab-1: Temp");
    EXPECT_EQ(all[2].label, "Lab-1: Humidity");
    {
      SCOPED_TRACE("CO2");
      ExpectStatistics(all[0], c.co2);
    }
    {
      SCOPED_TRACE("temperature");
      ExpectStatistics(all[1], c.temperature);
    }
    {
      SCOPED_TRACE("humidity");
      ExpectStatistics(all[2], c.humidity);
    }
  }
}

TEST_F(GraphStatisticsTest, TableShowsEachFigureAsRecorded) {
  const Fixture f = HandFixture();
  GraphModel model;
  model.Add(Load("hand.thc", f));
  const StatisticsTable table = TableOf(StatisticsOf(model, {RecordMs(f, 0), RecordMs(f, 5)}));

  EXPECT_EQ(table.rowTitles, QStringList({"記録数", "欠測", "最小", "最大", "平均", "上限", "上限超過時間", "下限",
                                          "下限未満時間"}));
  EXPECT_EQ(table.columnTitles,
            QStringList({"Lab-1: CO2 [ppm]", "Lab-1: Temp [°C]", "Lab-1: Humidity [%RH]"}));
  // Written channel by channel for reading, whereas table.cells is indexed by row first, so the
  // indices are swapped in the comparison below. Means carry one decimal more than the readings:
  // 1210.0 beside 400, 22.50 beside 15.0.
  const std::vector<QStringList> columns = {
      {"6", "1", "400", "1700", "1210.0", "1500", "0:02:00", "500", "0:01:00"},
      {"6", "1", "15.0", "30.0", "22.50", "26.0", "0:01:00", "16.0", "0:01:00"},
      {"6", "0", "45.0", "50.0", "47.50", "なし", "–", "なし", "–"},
  };
  ASSERT_EQ(table.cells.size(), 9u);
  for (size_t column = 0; column < columns.size(); ++column) {
    for (size_t row = 0; row < table.cells.size(); ++row) {
      ASSERT_EQ(table.cells[row].size(), 3);
      EXPECT_EQ(table.cells[row][static_cast<qsizetype>(column)], columns[column][static_cast<qsizetype>(row)])
          << "row " << row << ", column " << column;
    }
  }

  // A range without a value: no minimum, maximum or mean.
  const StatisticsTable empty = TableOf(StatisticsOf(model, {RecordMs(f, 0) + 1000, RecordMs(f, 1) - 1000}));
  // Rows 2 to 4 are minimum, maximum and mean. Row 6, the time above the upper limit, still shows
  // a zero duration instead of a dash, because CO2 has a limit even when no record falls in the
  // range.
  for (size_t row = 2; row <= 4; ++row) EXPECT_EQ(empty.cells[row][0], "–") << "row " << row;
  EXPECT_EQ(empty.cells[6][0], "0:00:00");
}

TEST_F(GraphStatisticsTest, EachFileCountsTimeInItsOwnInterval) {
  const Fixture first = HandFixture();
  Fixture second = HandFixture();
  second.logger = "Lab-2";
  second.interval = 600;
  // Both limits are strict and 1499 sits just inside the upper one: 1600 three times and 1501 make
  // four records above 1500, and 400 is the one below 500.
  second.co2 = {1600, 1600, 1600, 400, 1499, 1501};
  GraphModel model;
  model.Add(Load("first.thc", first));
  model.Add(Load("second.thc", second));
  // The range has to reach the last record of the slower file, since its 1501 is one of the four
  // expected above the limit.
  const Range whole = *model.TimeRange();
  const std::vector<ChannelStatistics> all = StatisticsOf(model, whole);
  ASSERT_EQ(all.size(), 6u);
  // Channels follow file by file, three each, so index 3 is the CO2 of the second file. Its times
  // are multiples of 600 s while those of the first stay multiples of 60 s, which would fail if
  // one interval were applied to both.
  EXPECT_EQ(all[3].label, "Lab-2: CO2");
  EXPECT_EQ(all[0].secondsAbove, 2 * 60);
  EXPECT_EQ(all[3].recordsAbove, 4u);
  EXPECT_EQ(all[3].secondsAbove, 4 * 600);
  EXPECT_EQ(all[3].secondsBelow, 1 * 600);
  EXPECT_EQ(all[3].missing, 0u);
  EXPECT_EQ(all[3].intervalSeconds, 600);
}

TEST(GraphStatisticsText, DurationsAndPeriods) {
  // Hours run on past a day instead of wrapping: 93600 s is 26:00:00.
  const std::pair<int64_t, const char*> durations[] = {
      {0, "0:00:00"}, {59, "0:00:59"}, {60, "0:01:00"}, {3661, "1:01:01"}, {93600, "26:00:00"}};
  for (const auto& [seconds, text] : durations) EXPECT_EQ(DurationText(seconds), text) << seconds;

  // Must be set before PeriodText is called, because the period is written in local time. The
  // seconds are cut off, so 07:13:20 reads 07:13.
  const ScopedTimeZone japan(kJapanRule);
  // 1700000000 s: 2023-11-14 22:13:20 UTC, 2023-11-15 07:13:20 in Japan.
  EXPECT_EQ(PeriodText({kStart * 1000.0, (kStart + 7200) * 1000.0}), "2023/11/15 07:13 – 2023/11/15 09:13");
}

// A range that overlaps the records is trimmed to them at both ends, and one already inside is
// returned as it is.
TEST_F(GraphStatisticsTest, PeriodIsCutToTheRecords) {
  const Fixture f = HandFixture();
  GraphModel model;
  model.Add(Load("hand.thc", f));
  const Range wide{RecordMs(f, 0) - 3600000, RecordMs(f, 5) + 3600000};
  EXPECT_EQ(RecordedPart(model, wide), (Range{RecordMs(f, 0), RecordMs(f, 5)}));
  const Range inside{RecordMs(f, 1), RecordMs(f, 3)};
  EXPECT_EQ(RecordedPart(model, inside), inside);
  // Trimming this range to the last record would put its end before its start, so a range without
  // records is expected back unchanged.
  const Range outside{RecordMs(f, 5) + 1000, RecordMs(f, 5) + 2000};
  EXPECT_EQ(RecordedPart(model, outside), outside);
}

TEST(ReportCommandLine, ExportPdfTakesOneOutAndOneOrMoreFiles) {
  using Mode = CommandLine::Mode;
  struct Case {
    QStringList args;
    Mode mode;
    QStringList files;
    QString output;
  };
  // Options may follow the files, and "--" ends them, so "--help" after it is a file name. An
  // empty OUT or file name, a repeated option and two exports at once are usage errors. Those rows
  // expect no files and no output, even where valid arguments came before the mistake.
  const Case cases[] = {
      {{"--export-pdf", "r.pdf", "a.thc"}, Mode::kExportPdf, {"a.thc"}, "r.pdf"},
      {{"--export-pdf", "r.pdf", "a.thc", "b.thc"}, Mode::kExportPdf, {"a.thc", "b.thc"}, "r.pdf"},
      {{"a.thc", "--export-pdf", "-"}, Mode::kExportPdf, {"a.thc"}, "-"},
      {{"--export-pdf", "r.pdf", "--", "--help"}, Mode::kExportPdf, {"--help"}, "r.pdf"},
      {{"--export-pdf"}, Mode::kUsage, {}, ""},
      {{"--export-pdf", "r.pdf"}, Mode::kUsage, {}, ""},
      {{"--export-pdf", "", "a.thc"}, Mode::kUsage, {}, ""},
      {{"--export-pdf", "r.pdf", "--export-pdf", "s.pdf", "a.thc"}, Mode::kUsage, {}, ""},
      {{"--export-pdf", "r.pdf", "--export-csv", "a.csv", "a.thc"}, Mode::kUsage, {}, ""},
      {{"--export-pdf", "r.pdf", "a.thc", ""}, Mode::kUsage, {}, ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.mode, c.mode) << c.args.join(' ').toStdString();
    EXPECT_EQ(line.files, c.files) << c.args.join(' ').toStdString();
    EXPECT_EQ(line.output, c.output) << c.args.join(' ').toStdString();
    if (c.mode == Mode::kUsage) {
      EXPECT_FALSE(line.error.isEmpty()) << c.args.join(' ').toStdString();
    }
  }
  // The help and the usage line spell the option differently, so each is checked on its own. The
  // program's test looks for the same usage wording in the error output.
  EXPECT_TRUE(HelpText().contains("--export-pdf <OUT>"));
  EXPECT_TRUE(QString(kUsageText).contains("--export-pdf OUT.pdf FILE..."));
}
