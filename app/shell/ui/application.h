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

#include "program_names.h"
#include "single_instance.h"
#include "ui_language.h"

namespace aq50 {
class AppCore;
}
namespace aq50::platform {
class WindowServer;
}

namespace aq50::ui {

class MainWindow;
class TabPage;

class Application : public QObject {
  Q_OBJECT

 public:
  // The name of the single-instance guard.
  static QString InstanceLockName();
  // The optional resource file beside the program.
  static constexpr const char* kResourceFile = platform::kResourceFileName;
  // The update tool started at every start with the argument "1".
  static constexpr char kUpdateTool[] = "KvUpdateTool";

  // What the workflows add to the window: their tab pages and the wiring of
  // their commands, run once the frame exists and before its start-up.
  struct Extensions {
    std::function<TabPage*()> makeDownloadPage;
    std::function<TabPage*()> makeRecordingPage;
    std::function<void(MainWindow& frame)> wire;
  };

  // Gives the settings store the desktop's button-face colour (the
  // application palette's button colour, read afresh each time) as the
  // monitor background's default. Done by InitInstance.
  static void UseDesktopButtonFace();

  // Loads the optional resource file from the program folder; a missing one
  // is no error. The window is made over the core.
  explicit Application(AppCore& core);
  void SetExtensions(Extensions extensions) { extensions_ = std::move(extensions); }
  ~Application() override;

  // True to run the event loop; false to end at once (another instance runs,
  // or the window could not be made). A second start ends silently and
  // leaves the running instance alone.
  bool InitInstance();
  // Releases the single-instance guard.
  int ExitInstance();

  // The windows' language from the setting or the locale, with Qt's own
  // texts, the program's catalogue and the resource file over them. Done by
  // InitInstance.
  platform::UiLanguage InstallLanguage();

  MainWindow* mainFrame() const { return frame_.get(); }
  bool hasResourceFile() const { return resources_ != nullptr; }

 private:
  AppCore& core_;
  std::unique_ptr<QTranslator> resources_;
  platform::SingleInstanceLock instance_;
  std::unique_ptr<platform::WindowServer> windowServer_;
  std::unique_ptr<MainWindow> frame_;
  Extensions extensions_;
};

}  // namespace aq50::ui
