// Starting the graph viewer: a running viewer is brought forward instead of a
// second start, each new file is one start in order, the first start after a
// download waits for the viewer's window (at most 6 s), and a failed start is
// reported once and stops the rest.
#include <gtest/gtest.h>

#include "graph_launch.h"
#include "string_table.h"

namespace aq50 {
namespace {

// A desktop where the viewer's window appears `appearsAfterMs` after its
// first start (never when negative), on a clock that moves only by waits.
struct FakeDesktop {
  bool running = false;
  int appearsAfterMs = 0;
  int failFrom = -1;  // the start with this index (0-based) fails
  qint64 clock = 0;
  qint64 startedAt = -1;
  int fronts = 0;
  std::vector<QStringList> starts;

  GraphLaunchHooks Hooks() {
    GraphLaunchHooks hooks;
    hooks.viewerRunning = [this] {
      return running || (startedAt >= 0 && appearsAfterMs >= 0 && clock - startedAt >= appearsAfterMs);
    };
    hooks.bringViewerToFront = [this] { ++fronts; };
    hooks.start = [this](const QStringList& args) {
      if (failFrom >= 0 && int(starts.size()) >= failFrom) return false;
      starts.push_back(args);
      if (startedAt < 0) startedAt = clock;
      return true;
    };
    hooks.wait = [this](int ms) { clock += ms; };
    hooks.nowMs = [this] { return clock; };
    return hooks;
  }
};

TEST(GraphLaunch, OpenBringsARunningViewerForwardOrStartsOne) {
  ScriptedUserInterface ui;
  FakeDesktop running;
  running.running = true;
  EXPECT_TRUE(OpenGraphViewer(ui, running.Hooks()));
  EXPECT_TRUE(running.starts.empty());
  EXPECT_EQ(running.fronts, 1);

  FakeDesktop idle;
  EXPECT_TRUE(OpenGraphViewer(ui, idle.Hooks()));
  ASSERT_EQ(idle.starts.size(), 1u);
  EXPECT_TRUE(idle.starts[0].isEmpty());  // no file
  EXPECT_TRUE(ui.messages.empty());

  FakeDesktop broken;
  broken.failFrom = 0;
  EXPECT_FALSE(OpenGraphViewer(ui, broken.Hooks()));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, QStringLiteral("グラフが起動できませんでした。"));
}

TEST(GraphLaunch, FilesGoOneStartEachInOrderAfterTheFirstWindowIsUp) {
  const QString longPath = QStringLiteral("/data/") + QString(300, QChar('x')) + QStringLiteral(" \"a\".thc");
  const QStringList files = {QStringLiteral("/d/one.thc"), longPath, QStringLiteral("/d/three.thc")};
  struct Row {
    const char* what;
    int listed;
    int appearsAfterMs;
    qint64 waitedMs;
  } rows[] = {
      {"the window comes after 2 s", 3, 2000, 2000},
      {"no window: the wait ends after 6 s", 3, -1, 6000 * 3},
      {"one logger listed: no wait", 1, -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScriptedUserInterface ui;
    FakeDesktop desktop;
    desktop.appearsAfterMs = row.appearsAfterMs;
    EXPECT_EQ(OpenFilesInGraphViewer(files, row.listed, ui, desktop.Hooks()), 3);
    ASSERT_EQ(desktop.starts.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(desktop.starts[size_t(i)], QStringList({files[i]}));
    EXPECT_GE(desktop.clock, row.waitedMs);
    EXPECT_LT(desktop.clock, row.waitedMs + 100);
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST(GraphLaunch, AFailedStartIsReportedOnceAndStopsTheRest) {
  ScriptedUserInterface ui;
  FakeDesktop desktop;
  desktop.failFrom = 1;
  const QStringList files = {QStringLiteral("/d/1.thc"), QStringLiteral("/d/2.thc"), QStringLiteral("/d/3.thc")};
  EXPECT_EQ(OpenFilesInGraphViewer(files, 1, ui, desktop.Hooks()), 1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, res::Text(kTextGraphNotOpened));

  ScriptedUserInterface quiet;
  FakeDesktop unused;
  EXPECT_EQ(OpenFilesInGraphViewer({}, 3, quiet, unused.Hooks()), 0);
  EXPECT_TRUE(unused.starts.empty());
}

}  // namespace
}  // namespace aq50
