/*
 * Turns one command into a window per selected logger, and takes those windows down again with the
 * main window. WireMonitor sets up both halves: the router handler that runs OpenMonitors, and an
 * event filter on the frame. The two share no list; each monitor is a direct child of the frame,
 * and that is how the filter finds it again.
 */
#include "monitor_commands.h"

#include <QCloseEvent>
#include <QTimer>

#include "command_table.h"
#include "ids.h"
#include "main_window.h"
#include "monitor_window.h"

namespace aq50::ui {
namespace {

constexpr int kCascadeStep = 40;

// Closes the monitors when the main window has closed. The close event may
// still be refused (a download runs), so the check comes after it.
class MonitorCloser : public QObject {
 public:
  explicit MonitorCloser(MainWindow& frame) : QObject(&frame), frame_(frame) { frame.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &frame_ && event->type() == QEvent::Close) {
      // The filter runs before the frame has handled the close, so visibility is tested in a later
      // pass of the event loop.
      QTimer::singleShot(0, this, [this] {
        if (frame_.isVisible()) return;
        for (MonitorWindow* w : frame_.findChildren<MonitorWindow*>(Qt::FindDirectChildrenOnly)) w->close();
      });
    }
    return false;
  }

 private:
  MainWindow& frame_;
};

}  // namespace

QPoint MonitorPosition(QPoint frameCorner, int n) { return frameCorner + QPoint(kCascadeStep * n, kCascadeStep * n); }

QList<MonitorWindow*> OpenMonitors(MainWindow& frame) {
  QList<MonitorWindow*> opened;
  AppCore& core = frame.core();
  if (core.downloadSession().IsRunning()) return opened;
  const Selection selection = core.QuerySelection(true);
  if (!commands::CheckSelection(commands::SelectionRule::MonitorAtLeastOne, selection.count, frame.ui())) {
    return opened;
  }
  const DeviceList& list = core.deviceList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].selected == 0) continue;
    auto* window = new MonitorWindow(list[i], core.access(), list, frame.ui(), &frame);
    // The list does not hold this window yet: the first gets n = 1 and an offset of 40, 40, the
    // third 120, 120.
    window->move(MonitorPosition(frame.frameGeometry().topLeft(), int(opened.size()) + 1));
    window->show();
    opened << window;
  }
  return opened;
}

void WireMonitor(MainWindow& frame) {
  new MonitorCloser(frame);
  MainWindow* f = &frame;
  frame.router().Register(res::kCmdCurrentMonitor, [f] { OpenMonitors(*f); });
}

}  // namespace aq50::ui
