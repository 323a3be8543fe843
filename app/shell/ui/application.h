// The main program's application object: one instance per user, the optional
// resource file, the settings store's names, the main window with the device
// list, the temperature unit, the update tool, and the document that carries
// no data.
#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>
#include <functional>
#include <memory>

#include "single_instance.h"

namespace aq50::platform {
class WindowServer;
}

namespace aq50::ui {

class CMainFrame;
class SettingsPage;

// The document of the single-document window: no data, a plain modified flag
// and the title "Tavlo for Windows".
class CAq5xDoc {
 public:
  bool OnNewDocument();
  const QString& title() const { return title_; }
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }

 private:
  QString title_;
  bool modified_ = false;
};

class CAq5xApp : public QObject {
  Q_OBJECT

 public:
  // The name of the single-instance guard.
  static QString InstanceLockName();
  // The optional resource file beside the program.
  static constexpr char kResourceFile[] = "Aq50Res.qm";
  // The update tool started at every start with the argument "1".
  static constexpr char kUpdateTool[] = "KvUpdateTool";

  // What the workflows add to the window: their tab pages and the wiring of
  // their commands, run once the frame exists and before its start-up.
  struct Extensions {
    std::function<SettingsPage*()> makeDownloadPage;
    std::function<SettingsPage*()> makeRecordingPage;
    std::function<void(CMainFrame& frame)> wire;
  };

  // Loads the optional resource file from the program folder; a missing one
  // is no error.
  CAq5xApp();
  void SetExtensions(Extensions extensions) { extensions_ = std::move(extensions); }
  ~CAq5xApp() override;

  // True to run the event loop; false to end at once (another instance runs,
  // or the window could not be made). A second start ends silently and
  // leaves the running instance alone.
  bool InitInstance();
  // Releases the single-instance guard.
  int ExitInstance();

  CMainFrame* mainFrame() const { return frame_.get(); }
  bool hasResourceFile() const { return resources_ != nullptr; }

 private:
  std::unique_ptr<QTranslator> resources_;
  platform::SingleInstanceLock instance_;
  std::unique_ptr<platform::WindowServer> windowServer_;
  CAq5xDoc document_;
  std::unique_ptr<CMainFrame> frame_;
  Extensions extensions_;
};

}  // namespace aq50::ui
