// How long the graph viewer takes to show a full memory: a data file of 8000
// records (written by the download's own writer) is opened in GraphTool's
// window and drawn, several times over; the median and the worst time are
// printed. The window runs on the offscreen platform, so the figure is the
// viewer's own work: reading and checking the file, building the series and
// drawing the chart once.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fixture.h"
#include "graph_window.h"

int main(int argc, char** argv) {
  int rounds = 10;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The viewer keeps its settings and recent files in the home folder: a
  // home of its own, so that the user's are neither read nor changed.
  QTemporaryDir home;
  if (!home.isValid()) {
    std::fprintf(stderr, "graph_open_bench: cannot make a home folder\n");
    return 1;
  }
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral(".cache"))));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
  QApplication app(argc, argv);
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
  return 0;
}
