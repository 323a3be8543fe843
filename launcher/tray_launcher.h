// The launcher's face: the notification-area icon with its tooltip and menu,
// the settings and About dialogs it opens, and the message when the main
// program cannot be started from the menu.
//
// On a desktop without a notification area the icon is still requested: the
// launcher keeps watching for loggers, and the icon appears as soon as a tray
// does (GNOME shows one with its AppIndicator extension).
#pragma once

#include <QMap>
#include <QObject>

#include "resident_launcher.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace aq50::launcher {

class TrayLauncher : public QObject {
  Q_OBJECT

 public:
  explicit TrayLauncher(ResidentLauncher& core, QObject* parent = nullptr);
  ~TrayLauncher() override;

  QMenu* menu() const { return menu_; }
  QSystemTrayIcon* trayIcon() const { return icon_; }
  QAction* action(int commandId) const { return actions_.value(commandId, nullptr); }

  void LaunchMainProgram();
  void ShowSettings();
  void ShowAbout();

 private:
  ResidentLauncher& core_;
  QMenu* menu_;
  QSystemTrayIcon* icon_;
  QMap<int, QAction*> actions_;
  bool dialogOpen_ = false;
};

}  // namespace aq50::launcher
