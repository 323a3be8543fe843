// The resident launcher without its windows: whether it may run, its single
// instance, watching for loggers being plugged in (the kernel's device events
// for the bridge and the virtual port folder) and starting the main program
// or bringing it forward on each arrival; the tray menu's commands and the
// state of its settings dialog.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <vector>

#include "main_program_launcher.h"
#include "single_instance.h"

namespace aq50::platform {
class ArrivalWatcher;
}

namespace aq50::launcher {

// Whether the launcher is to run: WhenConnectExec is 1, or missing. It is
// read once, at start; a change takes effect at the next start.
bool LaunchingEnabled();

// Shown when the tray menu's start command could not start the main program.
inline constexpr char kLaunchFailedText[] = QT_TRANSLATE_NOOP("aq50::launcher::TrayLauncher", "起動に失敗しました。");

// The tray menu in order; id 0 is a separator.
struct TrayCommand {
  int id;
  QString text;
};
const std::vector<TrayCommand>& TrayMenu();
// The tray icon's tooltip.
QString TrayToolTip();

// The settings dialog "常駐の設定": its box says "do not run the launcher".
class LauncherSettingsForm {
 public:
  LauncherSettingsForm() : doNotRun_(!LaunchingEnabled()) {}
  bool doNotRun() const { return doNotRun_; }
  void setDoNotRun(bool on) { doNotRun_ = on; }
  // Stores WhenConnectExec: 0 when the box is ticked, 1 when clear. The
  // running launcher keeps running either way.
  void Accept() const;

 private:
  bool doNotRun_;
};

class ResidentLauncher : public QObject {
  Q_OBJECT

 public:
  enum class StartResult { Running, AlreadyRunning, Disabled };

  explicit ResidentLauncher(MainProgramTarget target, QObject* parent = nullptr);
  ~ResidentLauncher() override;

  // Takes the single-instance lock, reads the start-up rule and starts
  // watching for arrivals. Anything but Running means: end now, silently.
  StartResult Start();

  // The tray menu's start command; false when the main program could not be
  // started (the caller says so).
  bool LaunchFromMenu();

  MainProgramLauncher& mainProgram() { return main_; }
  // At least one source of arrivals is watched.
  bool WatchesArrivals() const { return watching_; }

 signals:
  void arrivalHandled(aq50::launcher::MainProgramLauncher::Outcome outcome);

 private:
  void OnArrival();

  platform::SingleInstanceLock lock_;
  MainProgramLauncher main_;
  platform::ArrivalWatcher* arrivals_ = nullptr;
  bool watching_ = false;
};

}  // namespace aq50::launcher
