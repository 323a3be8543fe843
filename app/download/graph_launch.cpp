#include "graph_launch.h"

#include <QElapsedTimer>

#include "process_start.h"
#include "string_table.h"
#include "text_ids.h"
#include "wait.h"
#include "window_link.h"

namespace aq50 {
namespace {

// A look for the viewer's window answers at once when none listens; one that
// listens answers within this time.
constexpr int kLookupTimeoutMs = 300;
// Between two looks while waiting for the first window.
constexpr int kLookPauseMs = 20;

}  // namespace

QString GraphViewerWindowClass() { return res::Text(kTextViewerWindowClass); }

GraphLaunchHooks DesktopGraphLaunchHooks() {
  GraphLaunchHooks hooks;
  hooks.viewerRunning = [] { return platform::WindowExists(GraphViewerWindowClass(), kLookupTimeoutMs); };
  hooks.bringViewerToFront = [] {
    platform::SendToWindow(GraphViewerWindowClass(), platform::kActivateMessage, {}, kLookupTimeoutMs);
  };
  hooks.start = [](const QStringList& args) { return platform::StartSiblingProgram(kGraphViewerProgram, args); };
  hooks.wait = [](int ms) { device::Wait(ms); };
  hooks.nowMs = [] {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
  };
  return hooks;
}

bool OpenGraphViewer(UserInterface& ui, const GraphLaunchHooks& hooks) {
  if (hooks.viewerRunning()) {
    hooks.bringViewerToFront();
    return true;
  }
  if (!hooks.start({})) {
    ui.ShowMessage(Notice(kTextGraphNotStarted), MessageIcon::Warning, MessageButtons::Ok);
    return false;
  }
  return true;
}

int OpenFilesInGraphViewer(const QStringList& files, int listedLoggers, UserInterface& ui,
                           const GraphLaunchHooks& hooks) {
  int handed = 0;
  for (const QString& file : files) {
    const bool wasRunning = hooks.viewerRunning();
    if (wasRunning) hooks.bringViewerToFront();
    if (!hooks.start({file})) {
      ui.ShowMessage(Notice(kTextGraphNotOpened), MessageIcon::Warning, MessageButtons::Ok);
      break;
    }
    ++handed;
    // A viewer that is still coming up would not take the next file yet.
    if (!wasRunning && listedLoggers > 1) {
      const qint64 until = hooks.nowMs() + kGraphViewerWaitMs;
      while (hooks.nowMs() < until && !hooks.viewerRunning()) hooks.wait(kLookPauseMs);
    }
  }
  return handed;
}

}  // namespace aq50
