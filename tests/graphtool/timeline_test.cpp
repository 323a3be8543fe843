// Series at a year's scale, without a screen: what the chart draws of a
// million readings keeps every extreme; data files of one logger shown as
// one timeline keep their gaps and count every reading once; an archive
// folder opens as one timeline in time order.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>

#include "archive_merge.h"
#include "decimation.h"
#include "forged_file.h"
#include "graph_model.h"
#include "graph_statistics.h"

using namespace aq50::graph;
using aq50::datafile::DataFile;
using aq50::datafile::test::PlainFile;

namespace {

constexpr int64_t kStart = 1700000000;
constexpr uint32_t kStep = 60;
constexpr double kStepMs = kStep * 1000.0;

double MsOf(int64_t start, size_t i) { return static_cast<double>(start + static_cast<int64_t>(i) * kStep) * 1000.0; }

// Three channels of `count` readings from `start`: CO2 800 ppm, 20.0 °C,
// 50.0 %RH, unless changed.
DataFile Part(int64_t start, size_t count) {
  DataFile file = PlainFile(count);
  for (auto& channel : file.channels) {
    channel.start.utcSeconds = start;
    channel.interval = kStep;
  }
  return file;
}

GraphFile Timeline(std::vector<DataFile> parts) {
  QStringList paths;
  for (size_t i = 0; i < parts.size(); ++i) paths << QStringLiteral("/nowhere/part%1.thc").arg(i);
  std::optional<GraphFile> file = TimelineFromData(std::move(parts), paths, paths.front());
  EXPECT_TRUE(file.has_value());
  return file ? std::move(*file) : GraphFile{};
}

std::vector<QPointF> AllPoints(const DrawnChannel& drawn) {
  std::vector<QPointF> points(drawn.dots.begin(), drawn.dots.end());
  for (const auto& line : drawn.lines) points.insert(points.end(), line.begin(), line.end());
  return points;
}

bool Holds(const std::vector<QPointF>& points, QPointF point) {
  return std::find(points.begin(), points.end(), point) != points.end();
}

TEST(Decimation, AOneReadingSpikeAmongAMillionShowsAtEveryZoom) {
  constexpr size_t kCount = 1000000;
  constexpr size_t kSpike = 654321;
  constexpr size_t kDip = 12345;
  DataFile data = Part(kStart, kCount);
  data.channels[0].codes[kSpike] = 3500;  // CO2 ppm
  data.channels[0].codes[kDip] = 300;
  data.channels[1].codes[kSpike] = 1000 + 405;  // 40.5 °C
  const GraphFile file = Timeline({std::move(data)});
  ASSERT_EQ(file.channels.size(), 3u);

  struct Case {
    const char* what;
    Range range;
    int columns;
  };
  const Case cases[] = {
      {"the whole million, 1000 columns", {MsOf(kStart, 0), MsOf(kStart, kCount - 1)}, 1000},
      {"the whole million, 37 columns", {MsOf(kStart, 0), MsOf(kStart, kCount - 1)}, 37},
      {"a tenth around the spike", {MsOf(kStart, kSpike - 50000), MsOf(kStart, kSpike + 50000)}, 800},
      {"a range that ends on the spike", {MsOf(kStart, kSpike - 90000), MsOf(kStart, kSpike)}, 640},
      {"a range that starts on the spike", {MsOf(kStart, kSpike), MsOf(kStart, kSpike + 90000)}, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DrawnChannel co2 = DrawChannel(file.channels[0], c.range, c.columns);
    EXPECT_TRUE(co2.decimated);
    const std::vector<QPointF> points = AllPoints(co2);
    EXPECT_LE(points.size(), size_t(4 * (c.columns + 2)));
    EXPECT_TRUE(Holds(points, {MsOf(kStart, kSpike), 3500}));
    const bool dipInside = MsOf(kStart, kDip) >= c.range.min && MsOf(kStart, kDip) <= c.range.max;
    EXPECT_EQ(Holds(points, {MsOf(kStart, kDip), 300}), dipInside);
    // Nothing drawn is beyond the readings' own extremes.
    for (const QPointF& p : points) EXPECT_TRUE(p.y() >= 300 && p.y() <= 3500) << p.y();
    const DrawnChannel temperature = DrawChannel(file.channels[1], c.range, c.columns);
    EXPECT_TRUE(Holds(AllPoints(temperature), {MsOf(kStart, kSpike), 40.5}));
  }
  // The statistics of the same ranges come from the readings themselves.
  const ChannelStatistics whole =
      StatisticsOf(file, file.channels[0], Range{MsOf(kStart, 0), MsOf(kStart, kCount - 1)});
  EXPECT_EQ(whole.records, kCount);
  EXPECT_EQ(whole.max, 3500.0);
  EXPECT_EQ(whole.min, 300.0);
  EXPECT_DOUBLE_EQ(*whole.mean, (800.0 * (kCount - 2) + 3500 + 300) / kCount);
}

TEST(Decimation, FewReadingsAreDrawnOneByOne) {
  DataFile data = Part(kStart, 7);
  data.channels[0].codes = {400, 0xF000, 410, 420, 0xF000, 430, 440};
  const GraphFile file = Timeline({std::move(data)});
  const DrawnChannel co2 = DrawChannel(file.channels[0], {MsOf(kStart, 0), MsOf(kStart, 6)}, 900);
  EXPECT_FALSE(co2.decimated);
  ASSERT_EQ(co2.lines.size(), 2u);
  EXPECT_EQ(co2.lines[0], (QList<QPointF>{{MsOf(kStart, 2), 410}, {MsOf(kStart, 3), 420}}));
  EXPECT_EQ(co2.lines[1], (QList<QPointF>{{MsOf(kStart, 5), 430}, {MsOf(kStart, 6), 440}}));
  EXPECT_EQ(co2.dots, (QList<QPointF>{{MsOf(kStart, 0), 400}}));
  // Zoomed into the middle: one reading beyond either end, so lines reach the edges.
  const DrawnChannel zoomed = DrawChannel(file.channels[0], {MsOf(kStart, 2) + 1000, MsOf(kStart, 3) - 1000}, 900);
  ASSERT_EQ(zoomed.lines.size(), 1u);
  EXPECT_EQ(zoomed.lines[0].size(), 2);
}

TEST(Timeline, AGapBetweenRunsIsAGapAndAnExactContinuationIsNot) {
  struct Case {
    const char* what;
    size_t count;         // readings in each of the two files
    int64_t gapSeconds;   // from the first file's last reading to the second's first
    size_t runs;
    size_t linesWhole;    // lines drawn over everything, 600 columns
  };
  const Case cases[] = {
      {"a day between two small files", 20, 86400, 2, 2},
      {"a day between two files of 100,000 readings (drawn per column)", 100000, 86400 * 7, 2, 2},
      {"the second file starts one interval after the first's last", 20, kStep, 1, 1},
      {"two intervals between them: one reading missing", 20, 2 * kStep, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t second = kStart + static_cast<int64_t>(c.count - 1) * kStep + c.gapSeconds;
    // Given newest first: the timeline puts them in time order.
    const GraphFile file = Timeline({Part(second, c.count), Part(kStart, c.count)});
    EXPECT_TRUE(file.timeline);
    EXPECT_EQ(file.firstMs, MsOf(kStart, 0));
    EXPECT_EQ(file.lastMs, MsOf(second, c.count - 1));
    const ChannelSeries& co2 = file.channels[0];
    EXPECT_EQ(co2.runs.size(), c.runs);
    EXPECT_EQ(co2.recordCount, 2 * c.count);
    const DrawnChannel drawn = DrawChannel(co2, {file.firstMs, file.lastMs}, 600);
    EXPECT_EQ(drawn.lines.size(), c.linesWhole);
    // No line joins a reading before the gap to one after it.
    const double lastOfFirst = MsOf(kStart, c.count - 1);
    const double firstOfSecond = MsOf(second, 0);
    if (c.runs == 2) {
      for (const auto& line : drawn.lines) {
        const bool before = line.back().x() <= lastOfFirst;
        const bool after = line.front().x() >= firstOfSecond;
        EXPECT_TRUE(before || after) << line.front().x() << " .. " << line.back().x();
      }
    }
    // The time with no reading counts no record.
    const Range insideGap{lastOfFirst + 1, firstOfSecond - 1};
    EXPECT_EQ(StatisticsOf(file, co2, insideGap).records, 0u);
  }
}

TEST(Timeline, OverlappingRunsCountEachReadingOnce) {
  // The first file: 10 readings, CO2 1000..1009. The second starts at the
  // first's 6th reading and holds 10 more: its first 5 are the same moments
  // (and, in one case, other values, which the earlier file's win over).
  for (const bool sameValues : {true, false}) {
    SCOPED_TRACE(sameValues ? "identical overlap" : "differing overlap");
    DataFile a = Part(kStart, 10);
    DataFile b = Part(kStart + 5 * kStep, 10);
    for (size_t i = 0; i < 10; ++i) {
      a.channels[0].codes[i] = static_cast<uint16_t>(1000 + i);
      b.channels[0].codes[i] = static_cast<uint16_t>(sameValues || i >= 5 ? 1005 + i : 3000);
    }
    b.channels[0].upperLimit = 1010;
    const GraphFile file = Timeline({std::move(b), std::move(a)});
    const ChannelSeries& co2 = file.channels[0];
    EXPECT_EQ(co2.recordCount, 15u);
    EXPECT_EQ(co2.runs.size(), 1u);  // the later readings continue the earlier
    const ChannelStatistics s = StatisticsOf(file, co2, Range{file.firstMs, file.lastMs});
    EXPECT_EQ(s.records, 15u);
    EXPECT_EQ(s.missing, 0u);
    EXPECT_EQ(s.min, 1000.0);
    EXPECT_EQ(s.max, 1014.0);
    EXPECT_DOUBLE_EQ(*s.mean, 1007.0);  // 1000..1014
    // The newest file's limit: readings 1011..1014 are above it.
    EXPECT_EQ(s.secondsAbove, 4 * int64_t{kStep});
    // Every reading once in the CSV too: a header and 15 rows.
    QByteArray csv;
    ASSERT_TRUE(CsvOf(file, csv));
    EXPECT_EQ(csv.count('\n'), 16);
    EXPECT_FALSE(csv.contains(",3000,"));
  }
}

TEST(Timeline, AnArchiveFolderOpensInTimeOrderAndNamesItsPeriod) {
  QTemporaryDir dir;
  const QString folder = QDir(dir.path()).filePath("00A50001");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Names that sort against time order; and one file that is damaged.
  const int64_t later = kStart + 86400 * 3;
  ASSERT_TRUE(aq50::datafile::WriteSegmentFile(QDir(folder).filePath("a.thc"), Part(later, 30)));
  ASSERT_TRUE(aq50::datafile::WriteSegmentFile(QDir(folder).filePath("b.thc"), Part(kStart, 40)));
  {
    QFile damaged(QDir(folder).filePath("c.thc"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a data file");
  }
  const std::vector<LoadResult> loaded = LoadForView({folder});
  ASSERT_EQ(loaded.size(), 1u);
  ASSERT_TRUE(loaded[0].ok()) << loaded[0].message.toStdString();
  EXPECT_TRUE(loaded[0].message.contains("c.thc"));  // named, the rest shown
  const GraphFile& file = *loaded[0].file;
  EXPECT_EQ(file.parts.size(), 2u);
  EXPECT_EQ(file.channels[0].recordCount, 70u);
  EXPECT_EQ(file.channels[0].runs.size(), 2u);
  EXPECT_EQ(file.firstMs, MsOf(kStart, 0));
  EXPECT_EQ(file.lastMs, MsOf(later, 29));
  GraphModel model;
  model.Add(*loaded[0].file);
  const QString title = model.WindowTitle();
  EXPECT_TRUE(title.startsWith("GraphTool - 00A50001 (")) << title.toStdString();
  EXPECT_TRUE(title.contains(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(file.firstMs)).toString("yyyy/MM/dd")));
  EXPECT_TRUE(title.contains(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(file.lastMs)).toString("yyyy/MM/dd")));

  // A folder without a readable data file is an error that says so.
  const QString empty = QDir(dir.path()).filePath("empty");
  ASSERT_TRUE(QDir().mkpath(empty));
  const std::vector<LoadResult> none = LoadForView({empty});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_FALSE(none[0].ok());
  EXPECT_FALSE(none[0].message.isEmpty());
}

TEST(Timeline, FilesOfOneLoggerJoinOnlyWhenAskedAndOthersStayApart) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.thc");
  const QString b = dir.filePath("b.thc");
  const QString c = dir.filePath("c.thc");
  DataFile other = Part(kStart, 5);
  for (auto& channel : other.channels) channel.machineName = "Other";
  ASSERT_TRUE(aq50::datafile::WriteSegmentFile(a, Part(kStart, 10)));
  ASSERT_TRUE(aq50::datafile::WriteSegmentFile(b, Part(kStart + 86400, 10)));
  ASSERT_TRUE(aq50::datafile::WriteSegmentFile(c, other));
  const std::vector<LoadResult> apart = LoadForView({a, b, c});
  EXPECT_EQ(apart.size(), 3u);
  const std::vector<LoadResult> joined = LoadForView({a, c, b}, true);
  ASSERT_EQ(joined.size(), 2u);
  ASSERT_TRUE(joined[0].ok() && joined[1].ok());
  EXPECT_EQ(joined[0].file->parts.size(), 2u);
  EXPECT_EQ(joined[0].file->FileName(), "a.thc +1");
  EXPECT_EQ(joined[1].file->loggerName, "Other");
}

}  // namespace
