// `GraphTool --export-png` as a whole process from start to exit, against
// gnuplot (pngcairo) drawing the same readings from a CSV (the one
// `aq50ctl export` writes) into a picture of the same size: time and peak
// memory (the kernel's count of the child's largest resident set).
//
// - A year at one-minute intervals (525,600 records, bench/graph_year_data.h):
//   one run each after a warm-up. Goals: time 0.10 or less of gnuplot's,
//   peak memory 0.5 or less.
// - A full memory (8000 records): paired runs, medians compared. Goal: 1.0
//   or less.
//
// The last line holds the four ratios GraphTool / gnuplot.
//
// Before it, `GraphTool --export-csv` of 100,000 and of 1,000,000 records:
// the time per record of the larger over that of the smaller, which stays
// near 1.0 while the export grows linearly with the file.
//
// Run: build/bin/graph_export_bench [--rounds N] [--keep]
// (--keep leaves the data file, the CSV and the pictures in place and names
// their folder.)
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "child_run.h"
#include "csv_export.h"
#include "data_file_reader.h"
#include "fixture.h"
#include "forged_file.h"
#include "graph_year_data.h"

namespace {

constexpr int kRecords = 8000;
constexpr int kWidth = 1200;  // GraphTool's export size
constexpr int kHeight = 700;
constexpr size_t kSmallExport = 100000;
constexpr size_t kLargeExport = 1000000;

// One run of the program; its wall time in microseconds, or -1 on failure
// (the output must exist afterwards). *peakKb: its peak resident memory.
//
// The kernel counts into a child's peak the resident set of the process
// that started it (exec keeps the peak of the address space it replaces), so
// a child started by this bench, which holds a year of readings, would never
// read less than the bench itself. Each run therefore goes through a small
// starter, this program again with --run (RunAndReport), which starts the
// program while itself is small, and reports the program's time and peak.
qint64 TimeRun(const QString& program, const QStringList& args, const QString& output, long* peakKb = nullptr) {
  QFile::remove(output);
  QProcess starter;
  starter.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--run"), program} + args);
  if (!starter.waitForFinished(-1) || starter.exitStatus() != QProcess::NormalExit || starter.exitCode() != 0) {
    return -1;
  }
  const QList<QByteArray> words = starter.readAllStandardOutput().trimmed().split(' ');
  if (words.size() != 2 || QFileInfo(output).size() == 0) return -1;
  if (peakKb) *peakKb = words[1].toLong();
  return static_cast<qint64>(words[0].toDouble() * 1e6);
}

// graph_export_bench --run PROGRAM ARGS...: one run of the program, its
// seconds and peak resident kB on stdout; exit 0 when it succeeded.
int RunAndReport(int argc, char** argv) {
  std::vector<std::string> list;
  for (int i = 3; i < argc; ++i) list.emplace_back(argv[i]);
  const aq50::bench::ChildRun run = aq50::bench::RunChild(argv[2], list);
  std::printf("%.6f %ld\n", run.seconds, run.peakKb);
  return run.ok ? 0 : 1;
}

long MedianKb(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

qint64 Median(std::vector<qint64> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The same three lines GraphTool draws: CO2 on the left axis, temperature
// and humidity on the right one, time along the bottom.
QByteArray GnuplotScript(const QString& csv, const QString& png) {
  return QStringLiteral(
             "set terminal pngcairo size %1,%2\n"
             "set output '%3'\n"
             "set datafile separator ','\n"
             "set key autotitle columnhead bottom\n"
             "set xdata time\n"
             "set timefmt '%Y-%m-%dT%H:%M:%S'\n"
             "set format x '%m/%d %H:%M'\n"
             "set ytics nomirror\n"
             "set y2tics\n"
             "set ylabel 'CO2 [ppm]'\n"
             "set y2label 'temperature, humidity'\n"
             "plot '%4' using 1:2 with lines axes x1y1, '' using 1:3 with lines axes x1y2,"
             " '' using 1:4 with lines axes x1y2\n")
      .arg(kWidth)
      .arg(kHeight)
      .arg(png, csv)
      .toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && !std::strcmp(argv[1], "--run")) return RunAndReport(argc, argv);
  int rounds = 9;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--keep")) keep = true;
  }
  QCoreApplication app(argc, argv);
  const QString gnuplot = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
  if (gnuplot.isEmpty()) {
    std::fprintf(stderr, "graph_export_bench: gnuplot is not installed (package gnuplot-nox)\n");
    return 1;
  }
  QTemporaryDir dir;
  if (keep) {
    dir.setAutoRemove(false);
    std::printf("files in %s\n", qPrintable(dir.path()));
  }
  const QString data = dir.filePath(QStringLiteral("full.thc"));
  const QString csv = dir.filePath(QStringLiteral("full.csv"));
  const QString script = dir.filePath(QStringLiteral("plot.gp"));
  const QString graphPng = dir.filePath(QStringLiteral("graphtool.png"));
  const QString gnuplotPng = dir.filePath(QStringLiteral("gnuplot.png"));
  if (!dir.isValid() || !aq50::graph::test::WriteFixture(data, aq50::graph::test::SteadyFixture(kRecords))) {
    std::fprintf(stderr, "graph_export_bench: cannot write the data file\n");
    return 1;
  }
  const aq50::datafile::ReadResult read = aq50::datafile::ReadDataFile(data);
  QString error;
  if (!read.ok() || !aq50::datafile::WriteCsvFile(read.file, csv, &error)) {
    std::fprintf(stderr, "graph_export_bench: cannot write the CSV\n");
    return 1;
  }
  QFile scriptFile(script);
  if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(GnuplotScript(csv, gnuplotPng)) < 0) {
    std::fprintf(stderr, "graph_export_bench: cannot write the gnuplot script\n");
    return 1;
  }
  scriptFile.close();

  // The CSV export of large files (more than a logger holds, so written
  // straight from the layout): one run of each size after a warm-up.
  const QString csvOut = dir.filePath(QStringLiteral("large.csv"));
  std::array<qint64, 2> exportTimes{};
  const std::array<size_t, 2> sizes = {kSmallExport, kLargeExport};
  for (size_t k = 0; k < sizes.size(); ++k) {
    const QString large = dir.filePath(QStringLiteral("records-%1.thc").arg(sizes[k]));
    QFile file(large);
    const QByteArray bytes = aq50::datafile::test::ForgedFile(aq50::datafile::test::PlainFile(sizes[k]));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "graph_export_bench: cannot write %s\n", qPrintable(large));
      return 1;
    }
    file.close();
    const QStringList args = {QStringLiteral("--export-csv"), csvOut, large};
    if (k == 0) TimeRun(QStringLiteral(GRAPHTOOL_PATH), args, csvOut);
    exportTimes[k] = TimeRun(QStringLiteral(GRAPHTOOL_PATH), args, csvOut);
    if (exportTimes[k] < 0) {
      std::fprintf(stderr, "graph_export_bench: the CSV export failed\n");
      return 1;
    }
    std::printf("GraphTool --export-csv, %zu records: %.1f ms\n", sizes[k], static_cast<double>(exportTimes[k]) / 1000.0);
  }
  std::printf("CSV export time per record, %zu over %zu records: %.2f\n", kLargeExport, kSmallExport,
              (static_cast<double>(exportTimes[1]) / kLargeExport) / (static_cast<double>(exportTimes[0]) / kSmallExport));

  const QStringList graphArgs = {QStringLiteral("--export-png"), graphPng, data};
  const QStringList gnuplotArgs = {script};
  // One run of each first, so both start from warm caches.
  if (TimeRun(QStringLiteral(GRAPHTOOL_PATH), graphArgs, graphPng) < 0 ||
      TimeRun(gnuplot, gnuplotArgs, gnuplotPng) < 0) {
    std::fprintf(stderr, "graph_export_bench: a program failed\n");
    return 1;
  }
  std::vector<qint64> graphTimes;
  std::vector<qint64> gnuplotTimes;
  std::vector<long> graphPeaks;
  std::vector<long> gnuplotPeaks;
  for (int round = 0; round < rounds; ++round) {
    // Taking turns spreads other work on the machine over both alike.
    long graphPeak = 0;
    long gnuplotPeak = 0;
    const qint64 g = TimeRun(QStringLiteral(GRAPHTOOL_PATH), graphArgs, graphPng, &graphPeak);
    const qint64 p = TimeRun(gnuplot, gnuplotArgs, gnuplotPng, &gnuplotPeak);
    if (g < 0 || p < 0) {
      std::fprintf(stderr, "graph_export_bench: a program failed\n");
      return 1;
    }
    graphTimes.push_back(g);
    gnuplotTimes.push_back(p);
    graphPeaks.push_back(graphPeak);
    gnuplotPeaks.push_back(gnuplotPeak);
  }
  const qint64 graphMedian = Median(graphTimes);
  const qint64 gnuplotMedian = Median(gnuplotTimes);
  std::printf("GraphTool --export-png, %d records: median %.1f ms, peak %.1f MiB over %d runs\n", kRecords,
              static_cast<double>(graphMedian) / 1000.0, static_cast<double>(MedianKb(graphPeaks)) / 1024.0, rounds);
  std::printf("gnuplot pngcairo, same CSV:         median %.1f ms, peak %.1f MiB over %d runs\n",
              static_cast<double>(gnuplotMedian) / 1000.0, static_cast<double>(MedianKb(gnuplotPeaks)) / 1024.0, rounds);

  // A year: the data file and its CSV, then one run of each after a warm-up.
  const QString year = dir.filePath(QStringLiteral("year.thc"));
  const QString yearCsv = dir.filePath(QStringLiteral("year.csv"));
  const QString yearScript = dir.filePath(QStringLiteral("year.gp"));
  const QString yearGraphPng = dir.filePath(QStringLiteral("year-graphtool.png"));
  const QString yearGnuplotPng = dir.filePath(QStringLiteral("year-gnuplot.png"));
  const aq50::datafile::ReadResult yearRead =
      aq50::bench::WriteYearFile(year, &error) ? aq50::datafile::ReadDataFile(year) : aq50::datafile::ReadResult{};
  QFile yearScriptFile(yearScript);
  if (!yearRead.ok() || !aq50::datafile::WriteCsvFile(yearRead.file, yearCsv, &error) ||
      !yearScriptFile.open(QIODevice::WriteOnly) || yearScriptFile.write(GnuplotScript(yearCsv, yearGnuplotPng)) < 0) {
    std::fprintf(stderr, "graph_export_bench: cannot write the year's files %s\n", qPrintable(error));
    return 1;
  }
  yearScriptFile.close();
  const QStringList yearGraphArgs = {QStringLiteral("--export-png"), yearGraphPng, year};
  long yearGraphPeak = 0;
  long yearGnuplotPeak = 0;
  if (TimeRun(QStringLiteral(GRAPHTOOL_PATH), yearGraphArgs, yearGraphPng) < 0) {
    std::fprintf(stderr, "graph_export_bench: GraphTool failed on the year\n");
    return 1;
  }
  const qint64 yearGraph = TimeRun(QStringLiteral(GRAPHTOOL_PATH), yearGraphArgs, yearGraphPng, &yearGraphPeak);
  const qint64 yearGnuplot = TimeRun(gnuplot, {yearScript}, yearGnuplotPng, &yearGnuplotPeak);
  if (yearGraph < 0 || yearGnuplot < 0) {
    std::fprintf(stderr, "graph_export_bench: a program failed on the year\n");
    return 1;
  }
  std::printf("GraphTool --export-png, %zu records: %.1f ms, peak %.1f MiB\n", aq50::bench::kYearRecords,
              static_cast<double>(yearGraph) / 1000.0, static_cast<double>(yearGraphPeak) / 1024.0);
  std::printf("gnuplot pngcairo, same CSV:           %.1f ms, peak %.1f MiB\n", static_cast<double>(yearGnuplot) / 1000.0,
              static_cast<double>(yearGnuplotPeak) / 1024.0);

  std::printf(
      "ratios GraphTool / gnuplot: year time %.3f (goal <= 0.10), year peak memory %.2f (goal <= 0.5), "
      "8000 records time %.2f (goal <= 1.0), 8000 records peak memory %.2f\n",
      static_cast<double>(yearGraph) / static_cast<double>(yearGnuplot),
      static_cast<double>(yearGraphPeak) / static_cast<double>(yearGnuplotPeak),
      static_cast<double>(graphMedian) / static_cast<double>(gnuplotMedian),
      static_cast<double>(MedianKb(graphPeaks)) / static_cast<double>(MedianKb(gnuplotPeaks)));
  return 0;
}
