#include "graph_launch.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "process_start.h"
#include "string_table.h"
#include "text_ids.h"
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

GraphLaunchHooks DesktopGraphLaunchHooks(QObject* context) {
  GraphLaunchHooks hooks;
  hooks.viewerRunning = [] { return platform::WindowExists(GraphViewerWindowClass(), kLookupTimeoutMs); };
  hooks.bringViewerToFront = [] {
    platform::SendToWindow(GraphViewerWindowClass(), platform::kActivateMessage, {}, kLookupTimeoutMs);
  };
  hooks.start = [](const QStringList& args) { return platform::StartSiblingProgram(kGraphViewerProgram, args); };
  QPointer<QObject> guard(context);
  const bool guarded = context != nullptr;
  hooks.after = [guard, guarded](int ms, std::function<void()> next) {
    if (!guarded) {
      QTimer::singleShot(ms, std::move(next));
    } else if (!guard.isNull()) {
      QTimer::singleShot(ms, guard.data(), std::move(next));
    }
  };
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

namespace {

// One launch of several files: each step starts a file, and a start that
// must wait for the first window looks again through hooks.after.
class FileLaunch : public std::enable_shared_from_this<FileLaunch> {
 public:
  FileLaunch(const QStringList& files, int listedLoggers, UserInterface& ui, const GraphLaunchHooks& hooks,
             std::function<void(int)> done)
      : files_(files), listed_(listedLoggers), ui_(ui), hooks_(hooks), done_(std::move(done)) {}

  // Starts files from the next one on until one must wait or all are handed.
  void Next() {
    while (next_ < files_.size()) {
      const bool wasRunning = hooks_.viewerRunning();
      if (wasRunning) hooks_.bringViewerToFront();
      if (!hooks_.start({files_[next_]})) {
        ui_.ShowMessage(Notice(kTextGraphNotOpened), MessageIcon::Warning, MessageButtons::Ok);
        break;
      }
      ++next_;
      // A viewer that is still coming up would not take the next file yet.
      if (!wasRunning && listed_ > 1) {
        until_ = hooks_.nowMs() + kGraphViewerWaitMs;
        Look();
        return;
      }
    }
    if (done_) done_(static_cast<int>(next_));
  }

 private:
  void Look() {
    if (hooks_.nowMs() >= until_ || hooks_.viewerRunning()) {
      Next();
      return;
    }
    hooks_.after(kLookPauseMs, [self = shared_from_this()] { self->Look(); });
  }

  const QStringList files_;
  const int listed_;
  UserInterface& ui_;
  const GraphLaunchHooks hooks_;
  std::function<void(int)> done_;
  qsizetype next_ = 0;
  qint64 until_ = 0;
};

}  // namespace

void OpenFilesInGraphViewer(const QStringList& files, int listedLoggers, UserInterface& ui,
                            const GraphLaunchHooks& hooks, std::function<void(int handed)> done) {
  std::make_shared<FileLaunch>(files, listedLoggers, ui, hooks, std::move(done))->Next();
}

}  // namespace aq50
