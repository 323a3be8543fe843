// How the graph viewer's window behaves with a full memory and with a year.
//
// - A full memory (8000 records, written by the download's own writer) is
//   opened and drawn several times over; median and worst are printed.
// - A year at one-minute intervals (525,600 records) and the same year as an
//   archive folder of 66 runs (bench/graph_year_data.h), each in a process
//   of its own (this program started again with --measure): the time from
//   opening to the first full paint, the worst of 200 frames while zooming
//   and panning across the year (wheel zoom about the pointer, drags, keys;
//   each step drawn before the next), and the process's resident memory
//   with the file open.
//
// The window runs on the offscreen platform, so the figures are the viewer's
// own work. The last line holds the ratios to the goals: open 0.5 s, frame
// 16 ms, memory 120 MB, archive 1.2 x the year file's opening.
#include <QApplication>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "chart_widget.h"
#include "graph_window.h"
#include "graph_year_data.h"

namespace {

constexpr int kFrames = 200;
constexpr double kOpenGoalMs = 500;
constexpr double kFrameGoalMs = 16;
constexpr double kMemoryGoalMb = 120;
constexpr double kArchiveGoal = 1.2;

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length);
  }
  return -1;
}

// In this process: open `path`, paint, then 200 steps of zoom and pan.
// Prints "open_ms worst_frame_ms rss_kb".
int Measure(const QString& path) {
  aq50::graph::GraphWindow window;
  window.resize(1200, 700);
  window.show();
  QApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  if (window.OpenFiles({path}) < 1) return 1;
  // Everything the opening set going, drawn: the layout of the panels, the
  // chart's scene, the window.
  QApplication::processEvents();
  window.repaint();
  window.chart()->repaint();
  QApplication::processEvents();
  const double openMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

  aq50::graph::ChartWidget* chart = window.chart();
  const QRectF area = chart->chart().PlotArea();
  double worst = 0;
  for (int step = 0; step < kFrames; ++step) {
    timer.restart();
    // Zoom in towards a day in ten wheel notches about moving points, pan
    // across with drags and keys, zoom out again, and round again.
    const int phase = step % 50;
    const double across = 0.2 + 0.6 * std::fmod(step * 0.137, 1.0);
    const QPointF at(area.left() + across * area.width(), area.center().y());
    if (phase < 15) {
      chart->ZoomAt(at, 0.7, true, false);
    } else if (phase < 30) {
      // A drag of the right button, as the mouse moves the view.
      const QPointF from = area.center();
      const QPointF to = from + QPointF((phase % 2 ? -1 : 1) * area.width() * 0.13, 0);
      QMouseEvent press(QEvent::MouseButtonPress, from, chart->mapToGlobal(from), Qt::RightButton, Qt::RightButton,
                        Qt::NoModifier);
      QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, to, chart->mapToGlobal(to), Qt::RightButton, Qt::NoButton,
                          Qt::NoModifier);
      QApplication::sendEvent(chart, &press);
      QApplication::sendEvent(chart, &move);
      QApplication::sendEvent(chart, &release);
    } else if (phase < 35) {
      chart->PanBy(0.1, 0);
    } else {
      chart->ZoomAt(at, 1 / 0.7, true, false);
    }
    chart->repaint();
    QApplication::processEvents();
    worst = std::max(worst, static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::printf("%.1f %.2f %ld\n", openMs, worst, StatusKb("VmRSS:"));
  return 0;
}

struct Figures {
  bool ok = false;
  double openMs = 0;
  double frameMs = 0;
  double rssMb = 0;
};

Figures MeasureApart(const char* self, const QString& path) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QString::fromLocal8Bit(self), {QStringLiteral("--measure"), path});
  Figures f;
  if (!child.waitForFinished(300000) || child.exitCode() != 0) return f;
  const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
  if (words.size() != 3) return f;
  f.openMs = words[0].toDouble();
  f.frameMs = words[1].toDouble();
  f.rssMb = words[2].toDouble() / 1024.0;
  f.ok = true;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 10;
  QString measure;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--measure") && i + 1 < argc) measure = QString::fromLocal8Bit(argv[++i]);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The viewer keeps its settings and recent files in the home folder: a
  // home of its own, so that the user's are neither read nor changed.
  QTemporaryDir home;
  if (!home.isValid()) {
    std::fprintf(stderr, "graph_open_bench: cannot make a home folder\n");
    return 1;
  }
  if (measure.isEmpty()) {
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral(".cache"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
  }
  QApplication app(argc, argv);
  if (!measure.isEmpty()) return Measure(measure);

  QTemporaryDir dir;
  const QString path = dir.filePath("full.thc");
  if (!dir.isValid() || !aq50::graph::test::WriteFixture(path, aq50::graph::test::SteadyFixture(8000))) {
    std::fprintf(stderr, "graph_open_bench: cannot write the data file\n");
    return 1;
  }

  std::vector<qint64> times;
  for (int round = 0; round < rounds; ++round) {
    aq50::graph::GraphWindow window;
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    if (window.OpenFiles({path}) != 1) {
      std::fprintf(stderr, "graph_open_bench: the file did not open\n");
      return 1;
    }
    window.repaint();
    times.push_back(timer.elapsed());
  }
  std::sort(times.begin(), times.end());
  std::printf("8000-record file opened and drawn: median %lld ms, worst %lld ms over %d rounds\n",
              static_cast<long long>(times[times.size() / 2]), static_cast<long long>(times.back()), rounds);

  const QString year = dir.filePath("year.thc");
  QString error;
  const QString archive = aq50::bench::WriteArchiveFolder(dir.path(), &error);
  if (!aq50::bench::WriteYearFile(year, &error) || archive.isEmpty()) {
    std::fprintf(stderr, "graph_open_bench: cannot write the year %s\n", qPrintable(error));
    return 1;
  }
  // A first run of each warms the caches; the second one counts.
  MeasureApart(argv[0], year);
  const Figures y = MeasureApart(argv[0], year);
  MeasureApart(argv[0], archive);
  const Figures a = MeasureApart(argv[0], archive);
  if (!y.ok || !a.ok) {
    std::fprintf(stderr, "graph_open_bench: a measuring run failed\n");
    return 1;
  }
  std::printf("year file (%zu records): opened to first paint %.1f ms, worst of %d frames %.2f ms, memory %.1f MB\n",
              aq50::bench::kYearRecords, y.openMs, kFrames, y.frameMs, y.rssMb);
  std::printf("archive folder (%zu runs): opened to first paint %.1f ms, worst of %d frames %.2f ms, memory %.1f MB\n",
              aq50::bench::kArchiveRuns, a.openMs, kFrames, a.frameMs, a.rssMb);
  std::printf(
      "ratios to the goals: open %.2f (year %.0f ms / 500 ms), frame %.2f (%.2f ms / 16 ms), memory %.2f "
      "(%.1f MB / 120 MB), archive %.2f (%.2f x the year's opening / 1.2)\n",
      y.openMs / kOpenGoalMs, y.openMs, std::max(y.frameMs, a.frameMs) / kFrameGoalMs, std::max(y.frameMs, a.frameMs),
      std::max(y.rssMb, a.rssMb) / kMemoryGoalMb, std::max(y.rssMb, a.rssMb), a.openMs / y.openMs / kArchiveGoal,
      a.openMs / y.openMs);
  return 0;
}
