// Starting the graph viewer: a running viewer is brought forward instead of a
// second start, each new file is one start in order, the first start after a
// download waits for the viewer's window (at most 6 s), and a failed start is
// reported once and stops the rest.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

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
    hooks.after = [this](int ms, std::function<void()> next) {
      clock += ms;
      next();
    };
    hooks.nowMs = [this] { return clock; };
    return hooks;
  }
};

// The files handed over, once the launch is done; -1 when it never said so.
int Launch(const QStringList& files, int listed, UserInterface& ui, const GraphLaunchHooks& hooks) {
  int handed = -1;
  OpenFilesInGraphViewer(files, listed, ui, hooks, [&handed](int n) { handed = n; });
  return handed;
}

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
    EXPECT_EQ(Launch(files, row.listed, ui, desktop.Hooks()), 3);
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
  EXPECT_EQ(Launch(files, 1, ui, desktop.Hooks()), 1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, res::Text(kTextGraphNotOpened));

  ScriptedUserInterface quiet;
  FakeDesktop unused;
  EXPECT_EQ(Launch({}, 3, quiet, unused.Hooks()), 0);
  EXPECT_TRUE(unused.starts.empty());
}

// On the desktop's clock the wait for the first window is the event loop's:
// the launch returns after the first start, the next file follows once the
// window is up, and a launch whose context has gone starts nothing more.
TEST(GraphLaunch, TheWaitForTheFirstWindowLeavesTheCallersThreadFree) {
  for (const bool contextGoes : {false, true}) {
    SCOPED_TRACE(contextGoes ? "the context goes during the wait" : "the context stays");
    auto context = std::make_unique<QObject>();
    GraphLaunchHooks hooks = DesktopGraphLaunchHooks(context.get());
    QElapsedTimer sinceStart;
    std::vector<QStringList> starts;
    hooks.viewerRunning = [&] { return !starts.empty() && sinceStart.elapsed() >= 300; };
    hooks.bringViewerToFront = [] {};
    hooks.start = [&](const QStringList& args) {
      if (starts.empty()) sinceStart.start();
      starts.push_back(args);
      return true;
    };
    ScriptedUserInterface ui;
    int handed = -1;
    OpenFilesInGraphViewer({QStringLiteral("/d/1.thc"), QStringLiteral("/d/2.thc")}, 2, ui, hooks,
                           [&handed](int n) { handed = n; });
    EXPECT_EQ(starts.size(), 1u) << "the second file waits for the window";
    EXPECT_EQ(handed, -1);
    if (contextGoes) context.reset();

    // The thread's timers keep turning meanwhile.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    QElapsedTimer waited;
    waited.start();
    while (handed < 0 && waited.elapsed() < (contextGoes ? 1500 : 30000)) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    EXPECT_GT(ticks, 0);
    if (contextGoes) {
      EXPECT_EQ(starts.size(), 1u);
      EXPECT_EQ(handed, -1);
    } else {
      EXPECT_EQ(handed, 2);
      ASSERT_EQ(starts.size(), 2u);
      EXPECT_EQ(starts[1], QStringList{QStringLiteral("/d/2.thc")});
      EXPECT_GE(sinceStart.elapsed(), 300);
    }
  }
}

}  // namespace
}  // namespace aq50
