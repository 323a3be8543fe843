/*
 * Puts the launcher core behind a tray icon: the menu is built from TrayMenu(), and its commands
 * start the main program, open a dialog or quit the application.
 */
#include "tray_launcher.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

#include "icons.h"
#include "ids.h"
#include "launcher_dialogs.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::launcher {

TrayLauncher::TrayLauncher(ResidentLauncher& core, QObject* parent) : QObject(parent), core_(core) {
  // Has no parent, since a QMenu accepts only a widget as one and this is a plain QObject; the
  // destructor deletes it.
  menu_ = new QMenu;
  menu_->setObjectName("trayMenu");
  menu_->setAccessibleName(TrayToolTip());
  for (const TrayCommand& command : TrayMenu()) {
    if (command.id == 0) {
      menu_->addSeparator();
      continue;
    }
    QAction* act = menu_->addAction(command.text);
    // Separators never get here, so the connections below rely on TrayMenu() listing all four
    // command ids.
    actions_.insert(command.id, act);
  }
  connect(action(res::launcher::kCmdLaunchMain), &QAction::triggered, this, &TrayLauncher::LaunchMainProgram);
  connect(action(res::launcher::kCmdSettings), &QAction::triggered, this, &TrayLauncher::ShowSettings);
  connect(action(res::launcher::kCmdAbout), &QAction::triggered, this, &TrayLauncher::ShowAbout);
  connect(action(res::launcher::kCmdExit), &QAction::triggered, qApp, &QCoreApplication::quit);

  icon_ = new QSystemTrayIcon(ui::AppIcon(), this);
  icon_->setToolTip(TrayToolTip());
  icon_->setContextMenu(menu_);
  // A left click opens the same menu, just right of and below the pointer.
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // Only a plain click is handled here; the context-menu request is served by setContextMenu().
    if (reason == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos() + QPoint(1, 1));
  });
  icon_->show();
}

// The icon goes first, while its menu still exists; the icon object itself is freed later as a
// child.
TrayLauncher::~TrayLauncher() {
  icon_->hide();
  delete menu_;
}

void TrayLauncher::LaunchMainProgram() {
  if (core_.LaunchFromMenu()) return;
  QMessageBox box(QMessageBox::Warning, res::Text(kTextTitle), QCoreApplication::translate("aq50::launcher::TrayLauncher", kLaunchFailedText),
                  QMessageBox::Ok);
  box.exec();
}

void TrayLauncher::ShowSettings() {
  // exec() runs a nested event loop in which the tray menu still works, so a second request can
  // arrive. The flag is shared with ShowAbout(): while either dialog is open, both commands do
  // nothing.
  if (dialogOpen_) return;
  dialogOpen_ = true;
  // A new form each time reads the current setting; declared before the dialog, it outlives the
  // reference held there.
  LauncherSettingsForm form;
  LauncherSettingsDialog dialog(form);
  dialog.exec();
  dialogOpen_ = false;
}

void TrayLauncher::ShowAbout() {
  if (dialogOpen_) return;
  dialogOpen_ = true;
  LauncherAboutDialog dialog;
  dialog.exec();
  dialogOpen_ = false;
}

}  // namespace aq50::launcher
