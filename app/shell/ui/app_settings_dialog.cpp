#include "app_settings_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ids.h"
#include "process_start.h"
#include "program_names.h"
#include "single_instance.h"
#include "utilities.h"

namespace aq50::ui {

AppSettingsDialog::AppSettingsDialog(AppSettingsForm& form, UserInterface& ui, QWidget* parent)
    : QDialog(parent), form_(form), ui_(ui) {
  setWindowTitle(tr("アプリケーション設定"));
  setProperty("aq50DialogId", res::kDlgAppSettings);

  startOnConnect_ = new QCheckBox(tr("Tavlo接続時に、アプリケーションを起動する"), this);
  startOnConnect_->setObjectName("startOnConnect");
  startOnConnect_->setAccessibleName(startOnConnect_->text());
  startOnConnect_->setChecked(form_.startOnConnect());

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("ok");
  ok->setAccessibleName("OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(tr("キャンセル"), this);
  cancel->setObjectName("cancel");
  cancel->setAccessibleName(tr("キャンセル"));
  auto* help = new QPushButton(tr("ヘルプ"), this);
  help->setObjectName("help");
  help->setAccessibleName(tr("ヘルプ"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { OpenHelp(ui_, res::kHelpAppSettings); });

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(startOnConnect_, 1, Qt::AlignTop);
  layout->addSpacing(16);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AppSettingsDialog::accept() {
  form_.setStartOnConnect(startOnConnect_->isChecked());
  launcherAction_ = form_.Accept();
  QDialog::accept();
}

LauncherStarter InstalledLauncherStarter() {
  return {
      .isRunning = [] { return platform::IsLockHeld(QString::fromLatin1(platform::kLauncherInstanceLock)); },
      .start = [] { return platform::StartSiblingProgram(QString::fromLatin1(platform::kLauncherProgramName), {}); },
  };
}

bool RunAppSettingsDialog(QWidget* parent, UserInterface& ui) {
  AppSettingsForm form(InstalledLauncherStarter());
  AppSettingsDialog dialog(form, ui, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace aq50::ui
