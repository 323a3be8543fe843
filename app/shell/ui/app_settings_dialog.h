// The application settings dialog "アプリケーション設定": the switch for the
// resident launcher and the windows' language. Its state and what OK does live in AppSettingsForm.
#pragma once

#include <QDialog>

#include "app_settings_form.h"
#include "user_interface.h"

class QCheckBox;
class QComboBox;

namespace aq50::ui {

class AppSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  AppSettingsDialog(AppSettingsForm& form, UserInterface& ui, QWidget* parent = nullptr);

  QCheckBox* startOnConnectBox() const { return startOnConnect_; }
  // The language choices in the order of the setting's values.
  QComboBox* languageBox() const { return language_; }
  // What the last OK did about the launcher.
  AppSettingsForm::LauncherAction launcherAction() const { return launcherAction_; }

  void accept() override;

 private:
  AppSettingsForm& form_;
  UserInterface& ui_;
  QCheckBox* startOnConnect_;
  QComboBox* language_;
  AppSettingsForm::LauncherAction launcherAction_ = AppSettingsForm::LauncherAction::None;
};

// The launcher beside this program, seen through its single-instance lock
// and started through the platform's program start.
LauncherStarter InstalledLauncherStarter();

// Opens the dialog over `parent`; true when it was closed with OK.
bool RunAppSettingsDialog(QWidget* parent, UserInterface& ui);

}  // namespace aq50::ui
