// The launcher's two dialogs: its settings ("常駐の設定") and its About box
// ("バージョン情報").
#pragma once

#include <QDialog>

#include "resident_launcher.h"

class QCheckBox;

namespace aq50::launcher {

class LauncherSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit LauncherSettingsDialog(LauncherSettingsForm& form, QWidget* parent = nullptr);
  QCheckBox* doNotRunBox() const { return doNotRun_; }
  void accept() override;

 private:
  LauncherSettingsForm& form_;
  QCheckBox* doNotRun_;
};

class LauncherAboutDialog : public QDialog {
  Q_OBJECT

 public:
  static QString VersionLine();
  explicit LauncherAboutDialog(QWidget* parent = nullptr);
};

}  // namespace aq50::launcher
