/*
 * Takes the dialog's starting values from AppPrefs on construction; Accept writes them back and
 * then decides whether the launcher must be started.
 */
#include "app_settings_form.h"

#include "app_prefs.h"

namespace aq50 {

AppSettingsForm::AppSettingsForm(LauncherStarter launcher)
    : launcher_(std::move(launcher)),
      startOnConnect_(AppPrefs::launcherEnabled()),
      storedLanguage_(AppPrefs::language()),
      language_(storedLanguage_) {}

AppSettingsForm::LauncherAction AppSettingsForm::Accept() {
  AppPrefs::setLauncherEnabled(startOnConnect_);
  if (language_ != storedLanguage_) AppPrefs::setLanguage(AppPrefs::RepairLanguage(language_));
  if (!startOnConnect_) return LauncherAction::None;
  // An empty isRunning counts as not running, and an empty start as a failed start.
  if (launcher_.isRunning && launcher_.isRunning()) return LauncherAction::AlreadyRunning;
  return launcher_.start && launcher_.start() ? LauncherAction::Started : LauncherAction::StartFailed;
}

}  // namespace aq50
