// GraphTool as a program: one window per user, reached by its window class,
// and the two exports that run without a window.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "single_instance.h"
#include "ui_language.h"

class QCoreApplication;

namespace aq50::platform {
class WindowServer;
}

namespace aq50::graph {

class GraphWindow;

// The window class other programs find the viewer by.
QString GraphWindowClass();

// Installs the language the main program speaks: the Settings/Language
// choice or else the locale, the programs' catalogue beside this program and
// the outside catalogue there over it. Before the first text is looked up.
platform::UiLanguage InstallLanguage(QCoreApplication& app);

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

// GraphTool --export-csv OUT FILE: the project's CSV of FILE, or of an
// archive folder's timeline (OUT "-": stdout). 0 when written, 1 (with the reason on stderr) otherwise.
int ExportCsv(const QString& file, const QString& out);
// GraphTool --export-png OUT FILE: the chart of FILE at kExportSize (OUT
// "-": stdout).
// With dailyBand the chart shows each day's band; with heatMap the picture
// is the CO2 heat map of the whole file instead.
int ExportPng(const QString& file, const QString& out, bool dailyBand = false, bool heatMap = false);
inline constexpr int kExportWidth = 1200;
inline constexpr int kExportHeight = 700;

}  // namespace aq50::graph
