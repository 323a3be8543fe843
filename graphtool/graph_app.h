// GraphTool's window as a program: one window per user, reached by its
// window class (the exports without a window are in graph_export.h).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "graph_export.h"
#include "single_instance.h"

namespace aq50::platform {
class WindowServer;
}

namespace aq50::graph {

class GraphWindow;

// The window class other programs find the viewer by.
QString GraphWindowClass();

class GraphApp : public QObject {
  Q_OBJECT

 public:
  enum class Start {
    kRunning,     // this is the viewer: the window is up and listening
    kHandedOver,  // another viewer runs and took the file (or was brought to the front)
    kFailed,      // another viewer holds the lock but could not be reached
  };

  GraphApp();
  ~GraphApp() override;

  // Takes the single-instance lock and then listens under the window class,
  // opening `file` (if any) in a new window; or, when another viewer holds
  // the lock, hands `file` to it (as an absolute path) or asks it to come
  // to the front. Blocks for up to 10 s while the other viewer is not
  // reachable yet.
  Start StartUp(const QString& file);
  // The same with several files (none: the window alone).
  Start StartUp(const QStringList& files);

  GraphWindow* window() const { return window_.get(); }
  platform::WindowServer* server() const { return server_.get(); }

 private:
  // One attempt to reach the viewer holding the lock.
  bool HandOver(const QStringList& files);

  platform::SingleInstanceLock lock_;
  std::unique_ptr<GraphWindow> window_;
  std::unique_ptr<platform::WindowServer> server_;
};

}  // namespace aq50::graph
