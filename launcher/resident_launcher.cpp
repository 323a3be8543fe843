/*
 * Decides at start whether the launcher stays resident, then turns each arrival and the menu's
 * start command into the same Launch() call. Start() must have returned Running before arrivals
 * are handled.
 */
#include "resident_launcher.h"

#include <QCoreApplication>

#include "app_prefs.h"
#include "arrival_watcher.h"
#include "ids.h"
#include "program_names.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::launcher {

bool LaunchingEnabled() { return AppPrefs::launcherEnabled(); }

// Built on the first call and kept, so the translations must be installed before that; a later
// language change does not alter the texts.
const std::vector<TrayCommand>& TrayMenu() {
  using namespace res::launcher;
  static const std::vector<TrayCommand> menu = {
      {kCmdLaunchMain, QCoreApplication::translate("aq50::launcher::TrayLauncher", "Tavlo for Windowsアプリケーションの起動")},
      {0, QString()},
      {kCmdSettings, QCoreApplication::translate("aq50::launcher::TrayLauncher", "常駐の設定...")},
      {kCmdAbout, QCoreApplication::translate("aq50::launcher::TrayLauncher", "バージョン情報...")},
      {0, QString()},
      {kCmdExit, QCoreApplication::translate("aq50::launcher::TrayLauncher", "Tavlo for Windows常駐部の終了")},
  };
  return menu;
}

QString TrayToolTip() { return res::Text(kTextTrayTooltip); }

// The box is the inverse of the stored setting: ticked (true) stores false, clear stores true.
void LauncherSettingsForm::Accept() const { AppPrefs::setLauncherEnabled(!doNotRun_); }

ResidentLauncher::ResidentLauncher(MainProgramTarget target, QObject* parent)
    : QObject(parent), main_(std::move(target)) {}

ResidentLauncher::~ResidentLauncher() = default;

ResidentLauncher::StartResult ResidentLauncher::Start() {
  if (!lock_.TryLock(QString::fromLatin1(platform::kLauncherInstanceLock))) return StartResult::AlreadyRunning;
  // The lock is already held here, so it is given back before reporting Disabled.
  if (!LaunchingEnabled()) {
    lock_.Unlock();
    return StartResult::Disabled;
  }
  // The flag is created before watching begins, so the first arrival's Launch() finds it in place.
  main_.CreateFlag();
  arrivals_ = new platform::ArrivalWatcher(this);
  connect(arrivals_, &platform::ArrivalWatcher::arrived, this, &ResidentLauncher::OnArrival);
  // A false result does not stop the start: the launcher still returns Running, and the menu can
  // start the main program.
  watching_ = arrivals_->Start();
  return StartResult::Running;
}

// AlreadyStarting counts as success too, so a second click during a pending start shows no error.
bool ResidentLauncher::LaunchFromMenu() { return main_.Launch() != MainProgramLauncher::Outcome::StartFailed; }

void ResidentLauncher::OnArrival() {
  // A failure to start on an arrival is not shown.
  emit arrivalHandled(main_.Launch());
}

}  // namespace aq50::launcher
