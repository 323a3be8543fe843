// The main window: menu, toolbar and status bar around the device view, the
// command table's routing with its enable rules and selection rules, the help
// requests (F1 and the help mode of the toolbar), the window position and the
// close rules. Other programs find it by its window class "AQ50_Module".
#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QStatusBar>
#include <QTimer>
#include <memory>

#include "command_table.h"
#include "main_view.h"
#include "qt_user_interface.h"

namespace aq50::ui {

// The status bar: the message pane, the monitor and mail indicators and the
// mail status text.
class MainStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  explicit MainStatusBar(QWidget* parent = nullptr);
  void SetMonitorIndicator(bool on);
  void SetMailIndicator(bool on, const QString& text);
  void SetStatusText(const QString& text);
  bool monitorIndicator() const { return monitorOn_; }
  bool mailIndicator() const { return mailOn_; }
  QString statusText() const { return status_->text(); }

 private:
  QLabel* monitor_;
  QLabel* mail_;
  QLabel* status_;
  bool monitorOn_ = false;
  bool mailOn_ = false;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The window class other programs find this window by.
  static QString WindowClass();

  // core: the device list and the workflows beneath the window; messages go
  // to its user interface. The pages of the tab frame: nullptr for an empty
  // page.
  explicit MainWindow(AppCore& core, TabPage* downloadPage = nullptr, TabPage* recordingPage = nullptr,
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // Places the window at its stored position and runs the view's start-up.
  void StartUp();

  AppCore& core() { return core_; }
  MainView* view() const { return view_; }
  MainStatusBar* statusBarPanes() const { return status_; }
  commands::CommandRouter& router() { return router_; }
  UserInterface& ui() { return core_.ui(); }
  // The action of a command in the main menu; nullptr when it has none there.
  QAction* action(int commandId) const { return actions_.value(commandId, nullptr); }
  // The device list's context menu as it would open now.
  QMenu* BuildDeviceListMenu();
  // The state the enable rules look at.
  commands::CommandState CurrentState();
  // Updates every action's enabled state and check marks.
  void UpdateCommandStates();
  // Help for a command id or a dialog id as received.
  void HelpForCommand(int commandId);
  void HelpForDialog(int dialogId);
  // Enters the help mode: the next click asks for help on what it hits.
  void EnterHelpMode();
  // Brings the window forward (a request from the launcher).
  void Activate();
  // Ends the program on the system's request (SIGTERM at log-out, Ctrl+C): a
  // running download is cancelled and a device poll finishes, then the window
  // closes as on its own exit command (its position stored) and the event
  // loop ends.
  void EndWhenPossible();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  QAction* MakeAction(int commandId, const QString& text);
  void WireCommands();
  void ShowAbout();
  void OpenDriverHelp();

  AppCore& core_;
  MainView* view_;
  MainStatusBar* status_;
  commands::CommandRouter router_;
  QMap<int, QAction*> actions_;  // the main menu's items by command
  QList<QAction*> toolbarActions_;
  bool helpMode_ = false;
};

}  // namespace aq50::ui
