/*
 * Puts a menu, toolbar and status bar around the device view and routes commands, help requests
 * and the closing of the program. Menu, toolbar and context menu entries carry a command id as a
 * property; a triggered entry passes that id to the router, which runs the handler registered in
 * WireCommands. The same ids go with the state from CurrentState into the enable rules, and they
 * let the help mode find out what was clicked. The constructor builds and connects the parts, then
 * StartUp must run to place the window and start the view. Closing is decided by the download and
 * scan flags, which both closeEvent and EndWhenPossible consult.
 */
#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "about_dialog.h"
#include "app_prefs.h"
#include "app_settings_dialog.h"
#include "icons.h"
#include "ids.h"
#include "string_table.h"
#include "text_ids.h"
#include "help_pages.h"
#include "view_rules.h"
#include "window_prefs.h"

namespace aq50::ui {
namespace {

using namespace aq50::res;

constexpr char kWindowTitlePart[] = "AQ-50";
// The id travels on the action itself, so help lookup and state updates can read it back without a
// map from action to command.
constexpr char kCommandProperty[] = "aq50CommandId";
constexpr int kStatusMessageWidth = 310;
// What a window manager's title bar may take above the window.
constexpr int kTitleBarAllowance = 32;

// The dialog id a help request from this widget is about: the nearest
// ancestor that names one, else the main window.
int DialogIdOf(QWidget* widget) {
  // The search starts at the widget itself. A null widget skips the loop and gives the main
  // window's id, so callers may pass a missing active window.
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant id = w->property("aq50DialogId");
    if (id.isValid()) return id.toInt();
  }
  return view::kMainWindowHelpId;
}

// The command id of a toolbar button or menu action under the pointer, if any.
std::optional<int> CommandIdAt(QWidget* widget, QPoint globalPos) {
  // The id sits on the button's default action, not on the button. A tool button without such an
  // action falls through to no command.
  if (auto* button = qobject_cast<QToolButton*>(widget); button && button->defaultAction()) {
    const QVariant id = button->defaultAction()->property(kCommandProperty);
    if (id.isValid()) return id.toInt();
  }
  // A menu is one widget for its whole area, so the entry has to be found from the position.
  // Separators carry no id and end as no command, which makes the caller fall back to dialog help.
  if (auto* menu = qobject_cast<QMenu*>(widget)) {
    if (QAction* act = menu->actionAt(menu->mapFromGlobal(globalPos))) {
      const QVariant id = act->property(kCommandProperty);
      if (id.isValid()) return id.toInt();
    }
  }
  return std::nullopt;
}

// The support page: the support section of the program's help page.
QUrl SupportPageUrl() {
  QUrl page = HelpPageUrl("TavlonWin.chm", 0);
  page.setFragment("support");
  return page;
}

}  // namespace

// ---------------------------------------------------------------------------
// Status bar.

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  setMinimumWidth(kStatusMessageWidth);
  monitor_ = new QLabel(this);
  monitor_->setObjectName(Text(kPaneMonitorIcon));
  mail_ = new QLabel(this);
  mail_->setObjectName(Text(kPaneMailIcon));
  status_ = new QLabel(this);
  status_->setObjectName(Text(kPaneMailStatus));
  // The indicator panes keep their room while they show nothing.
  monitor_->setMinimumWidth(MonitorIndicator().width() + 4);
  mail_->setMinimumWidth(MailIndicator().width() + 4);
  status_->setMinimumWidth(120);
  addPermanentWidget(monitor_);
  addPermanentWidget(mail_);
  // The stretch factor gives spare width to the text pane, while the two indicators stay at their
  // own width.
  addPermanentWidget(status_, 1);
}

// A null pixmap empties the label; the flag is kept apart so that monitorIndicator() need not
// inspect the label.
void MainStatusBar::SetMonitorIndicator(bool on) {
  monitorOn_ = on;
  monitor_->setPixmap(on ? MonitorIndicator() : QPixmap());
}

// The text is replaced even when the indicator goes off. It shares its label with SetStatusText,
// so the later call of the two wins.
void MainStatusBar::SetMailIndicator(bool on, const QString& text) {
  mailOn_ = on;
  mail_->setPixmap(on ? MailIndicator() : QPixmap());
  status_->setText(text);
}

void MainStatusBar::SetStatusText(const QString& text) { status_->setText(text); }

// ---------------------------------------------------------------------------
// Frame.

QString MainWindow::WindowClass() { return Text(kTextMainWindowClass); }

// The router receives a callback instead of a fixed state, so it can ask for the current one. That
// callback reads view_, which is set only in the body below, so it must not run before then.
MainWindow::MainWindow(AppCore& core, TabPage* downloadPage, TabPage* recordingPage, QWidget* parent)
    : QMainWindow(parent), core_(core), router_([this] { return CurrentState(); }) {
  setObjectName(WindowClass());
  setWindowTitle(QString("%1 - %2").arg(Text(kTextTitle), kWindowTitlePart));
  setWindowIcon(AppIcon());
  setProperty("aq50DialogId", view::kMainWindowHelpId);

  // The view comes first because the command handlers and CurrentState use it. Its signals are
  // connected here, before StartUp, so indicator changes sent during the view's start-up reach the
  // status bar.
  view_ = new MainView(core_, downloadPage, recordingPage, this);
  setCentralWidget(view_);
  status_ = new MainStatusBar(this);
  setStatusBar(status_);
  connect(view_, &MainView::monitorIndicatorChanged, status_, &MainStatusBar::SetMonitorIndicator);
  connect(view_, &MainView::mailIndicatorChanged, status_, &MainStatusBar::SetMailIndicator);
  connect(view_, &MainView::statusTextChanged, status_, &MainStatusBar::SetStatusText);
  connect(view_, &MainView::contextMenuRequested, this, [this](QPoint globalPos) {
    // The menu is built afresh for each request, so its entries match the state at that moment.
    // exec() blocks until it closes, then the pointer deletes it instead of leaving it to the
    // window.
    std::unique_ptr<QMenu> menu(BuildDeviceListMenu());
    menu->exec(globalPos);
  });

  // The wiring observer is set only at the end of the constructor, so these registrations do not
  // refresh actions that are not built yet; the explicit update there catches up.
  WireCommands();
  BuildMenus();
  BuildToolbar();

  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  f1->setContext(Qt::ApplicationShortcut);
  connect(f1, &QShortcut::activated, this, [this] {
    QWidget* active = QApplication::activeModalWidget();
    if (active == nullptr) active = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    // The focus widget counts only when it lies inside the active window, since it can name a more
    // specific dialog id. Otherwise the window itself is asked, and with no window the main
    // window's help opens.
    HelpForDialog(DialogIdOf(focus != nullptr && active != nullptr && active->isAncestorOf(focus) ? focus : active));
  });

  // Menus and toolbar follow the state they depend on (CurrentState) as it
  // changes: the download's busy flag and file, a poll or search under way, the
  // listed loggers and the selection, and the commands wired. Nothing is
  // re-judged while nothing changes.
  const DownloadSession& download = core_.downloadSession();
  connect(&download, &DownloadSession::runningChanged, this, &MainWindow::UpdateCommandStates);
  connect(&download, &DownloadSession::loggerStarted, this, &MainWindow::UpdateCommandStates);
  connect(&download, &DownloadSession::statusReset, this, &MainWindow::UpdateCommandStates);
  connect(&core_, &AppCore::scanningChanged, this, &MainWindow::UpdateCommandStates);
  connect(&core_, &AppCore::listChanged, this, &MainWindow::UpdateCommandStates);
  connect(view_->listCtrl(), &DeviceListWidget::itemsOrSelectionChanged, this, &MainWindow::UpdateCommandStates);
  router_.SetWiringObserver([this] { UpdateCommandStates(); });
  UpdateCommandStates();
}

MainWindow::~MainWindow() {
  if (helpMode_) qApp->removeEventFilter(this);
  // The children go after this object's own parts: nothing of theirs may
  // reach back while they are taken down.
  router_.SetWiringObserver(nullptr);
  // UpdateCommandStates reads actions_ and router_, which are destroyed before the base class
  // deletes the child widgets. A signal sent during that deletion must therefore find no
  // connection.
  core_.downloadSession().disconnect(this);
  core_.disconnect(this);
  view_->listCtrl()->disconnect(this);
  view_->disconnect(this);
}

void MainWindow::StartUp() {
  QSize desktop(1024, 768);
  if (QScreen* screen = QGuiApplication::primaryScreen()) desktop = screen->availableGeometry().size();
  move(WindowPrefs::framePosition(desktop));
  // The view sets up its layout here, so this has to come before the size hints are read below.
  view_->StartUp();
  // The size the user left it at, else the one the contents ask for; never
  // below what they need nor beyond the screen (then the pages scroll).
  const QSize stored = WindowPrefs::frameSize();
  // The larger value counts on each axis: a stored 200x900 with a minimum of 600x400 gives
  // 600x900.
  const QSize wanted = stored.isValid() && !stored.isEmpty() ? stored.expandedTo(minimumSizeHint()) : sizeHint();
  // From its stored position to the screen's edge, with room for a title bar.
  const QPoint at = WindowPrefs::framePosition(desktop);
  // On a 1024x768 desktop with the window at (100, 50), the size is held to 924x686: 1024 - 100
  // wide and 768 - 50 - 32 high.
  resize(wanted.boundedTo(QSize(desktop.width() - at.x(), desktop.height() - at.y() - kTitleBarAllowance)));
  UpdateCommandStates();
}

QAction* MainWindow::MakeAction(int commandId, const QString& text) {
  const commands::CommandInfo* info = commands::FindCommand(commandId);
  auto* action = new QAction(text, this);
  action->setProperty(kCommandProperty, commandId);
  if (info != nullptr) {
    action->setStatusTip(info->toolTip);
    action->setToolTip(info->toolTip);
  }
  // The refresh is needed after the handler as well: a click toggles a checkable action by itself,
  // so choosing the view style already in use would otherwise clear its check mark.
  connect(action, &QAction::triggered, this, [this, commandId] {
    router_.Execute(commandId);
    UpdateCommandStates();
  });
  return action;
}

void MainWindow::BuildMenus() {
  for (const commands::MenuLayout& layout : commands::MainMenu()) {
    QMenu* menu = menuBar()->addMenu(layout.title);
    // The filter lets eventFilter see F1 while this menu is open.
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateCommandStates);
    for (int id : layout.items) {
      if (id == 0) {
        menu->addSeparator();
        continue;
      }
      // The lookup result is used unchecked here, so each non-zero id in the menu layout must
      // exist in the command table.
      QAction* action = MakeAction(id, commands::FindCommand(id)->menuText);
      if (id == kCmdLargeIcons || id == kCmdSmallIcons) action->setCheckable(true);
      // One action is kept per id. A second menu entry with the same id would replace the first
      // here, and the first would no longer be updated.
      actions_.insert(id, action);
      menu->addAction(action);
    }
  }
}

void MainWindow::BuildToolbar() {
  QToolBar* bar = addToolBar(QString());
  bar->setObjectName("toolbar");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(32, 32));
  for (int id : commands::ToolbarButtons()) {
    if (id == 0) {
      bar->addSeparator();
      continue;
    }
    const commands::CommandInfo* info = commands::FindCommand(id);
    // The toolbar has actions of its own, apart from the menu's, so UpdateCommandStates has to go
    // through both collections.
    QAction* action = MakeAction(id, info->toolTip);
    action->setIcon(ToolbarIcon(id));
    bar->addAction(action);
    toolbarActions_ << action;
  }
}

// The caller owns the returned menu, though the window is its parent. Enabled states are set once
// from a snapshot; these entries are in neither collection, so later updates do not reach them.
QMenu* MainWindow::BuildDeviceListMenu() {
  auto* menu = new QMenu(this);
  menu->installEventFilter(this);
  const commands::CommandState state = CurrentState();
  for (int id : commands::DeviceListContextMenu()) {
    if (id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(commands::FindCommand(id)->contextText);
    action->setProperty(kCommandProperty, id);
    action->setEnabled(router_.IsEnabled(id, state));
    connect(action, &QAction::triggered, this, [this, id] { router_.Execute(id); });
  }
  return menu;
}

// With one logger listed and none selected, hasSelection is true; with two listed and none
// selected it is false.
commands::CommandState MainWindow::CurrentState() {
  commands::CommandState state;
  const DownloadSession& download = core_.downloadSession();
  state.busy = download.IsRunning();
  state.scanning = core_.detection().IsScanning();
  // Auto-select makes a lone listed logger count as selected.
  state.hasSelection = !view_->listCtrl()->SelectedItems().isEmpty() || view_->listCtrl()->ItemCount() == 1;
  state.hasFileName = !download.currentFile().isEmpty();
  return state;
}

void MainWindow::UpdateCommandStates() {
  const commands::CommandState state = CurrentState();
  for (auto it = actions_.begin(); it != actions_.end(); ++it) {
    it.value()->setEnabled(router_.IsEnabled(it.key(), state));
  }
  for (QAction* action : toolbarActions_) {
    action->setEnabled(router_.IsEnabled(action->property(kCommandProperty).toInt(), state));
  }
  // The two styles exclude each other only through these lines, as the actions form no group.
  // setChecked() emits toggled, not triggered, so no command runs from here.
  if (QAction* large = action(kCmdLargeIcons)) large->setChecked(view_->viewStyle() == view::kStyleLargeIcons);
  if (QAction* small = action(kCmdSmallIcons)) small->setChecked(view_->viewStyle() == view::kStyleReport);
}

void MainWindow::WireCommands() {
  // One line per command; a command without a line here stays greyed.
  router_.Register(kCmdExit, [this] { close(); });
  router_.Register(kCmdLargeIcons, [this] { view_->SetViewStyle(view::kStyleLargeIcons); });
  router_.Register(kCmdSmallIcons, [this] { view_->SetViewStyle(view::kStyleReport); });
  router_.Register(kCmdToggleViewStyle, [this] { view_->SetViewStyle(view::ToggledViewStyle(view_->viewStyle())); });
  // The tab numbers follow the order of the pages: 0 is download, 1 is recording.
  router_.Register(kCmdShowDownloadTab, [this] { view_->tabFrame()->ActivateTab(0); });
  router_.Register(kCmdShowRecordingTab, [this] { view_->tabFrame()->ActivateTab(1); });
  router_.Register(kCmdSearchDevices, [this] { view_->SearchWithMessages(); });
  router_.Register(kCmdHelpTopics, [this] { OpenHelp(core_.ui(), 0); });
  router_.Register(kCmdDriverHelp, [this] { OpenDriverHelp(); });
  router_.Register(kCmdSupportPage, [] { QDesktopServices::openUrl(SupportPageUrl()); });
  router_.Register(kCmdAbout, [this] { ShowAbout(); });
  // When the dialog returns true, the indicator is set straight from the stored preference,
  // without going through the view's signal.
  router_.Register(kCmdAppSettings, [this] {
    if (RunAppSettingsDialog(this, core_.ui())) status_->SetMonitorIndicator(AppPrefs::showDataConnecting() != 0);
  });
  router_.Register(kCmdContextHelp, [this] { EnterHelpMode(); });
  router_.Register(kCmdHelp, [this] { HelpForDialog(view::kMainWindowHelpId); });
}

void MainWindow::ShowAbout() {
  AboutDialog dialog(this);
  dialog.exec();
}

void MainWindow::OpenDriverHelp() {
  // Nothing is reported when the page cannot be shown.
  const QUrl page = HelpPageUrl("Driver.chm", 0);
  // A page that is no local file gives an empty path, which does not exist either, so nothing
  // opens.
  if (QFileInfo::exists(page.toLocalFile())) QDesktopServices::openUrl(page);
}

void MainWindow::HelpForCommand(int commandId) { OpenHelp(core_.ui(), view::HelpTopicForCommand(commandId)); }

void MainWindow::HelpForDialog(int dialogId) { OpenHelp(core_.ui(), view::HelpTopicForDialog(dialogId)); }

// Qt stacks override cursors, so a second entry must not push another: eventFilter restores just
// one. Flag, cursor and filter are set together here and have to be undone together.
void MainWindow::EnterHelpMode() {
  if (helpMode_) return;
  helpMode_ = true;
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
  qApp->installEventFilter(this);
}

void MainWindow::Activate() {
  // A minimized window must be restored first, since show() alone keeps it minimized.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

// Serves two roles: in help mode it sees the events of the whole application, otherwise those of
// the menus it was installed on. Returning true keeps an event from its receiver.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (helpMode_) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      helpMode_ = false;
      qApp->removeEventFilter(this);
      QApplication::restoreOverrideCursor();
      return true;
    }
    // An application filter also sees presses sent to window objects that are not widgets. Those
    // are passed over, because the cast below needs a widget.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
      auto* me = static_cast<QMouseEvent*>(event);
      // The mode ends before help opens, so events handled while help is shown are no longer
      // caught.
      helpMode_ = false;
      qApp->removeEventFilter(this);
      QApplication::restoreOverrideCursor();
      // An open menu grabs the mouse, so the receiver may not be what lies under the pointer. The
      // receiver serves only when none of the program's widgets is there.
      QWidget* target = QApplication::widgetAt(me->globalPosition().toPoint());
      if (target == nullptr) target = static_cast<QWidget*>(watched);
      if (auto id = CommandIdAt(target, me->globalPosition().toPoint())) {
        HelpForCommand(*id);
      } else {
        HelpForDialog(DialogIdOf(target));
      }
      return true;
    }
    return false;
  }
  // F1 on an open menu asks for help on the highlighted command.
  if (auto* menu = qobject_cast<QMenu*>(watched); menu && event->type() == QEvent::KeyPress &&
                                                  static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    QAction* act = menu->activeAction();
    // The id is read while the menu is still open; with nothing highlighted it is 0.
    const int id = act != nullptr ? act->property(kCommandProperty).toInt() : 0;
    menu->close();
    HelpForCommand(id);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Waits by calling itself again every 100 ms instead of blocking, so the event loop keeps running
// and the download or scan can finish. The timer is tied to this object and lapses if the window
// is destroyed.
void MainWindow::EndWhenPossible() {
  constexpr int kRetryMs = 100;
  if (core_.downloadSession().IsRunning()) core_.downloadSession().Cancel();
  if (view::DecideClose(core_.downloadSession().IsRunning(), core_.detection().IsScanning()) !=
      view::CloseDecision::Accept) {
    QTimer::singleShot(kRetryMs, this, &MainWindow::EndWhenPossible);
    return;
  }
  // The check above has just passed, so closeEvent accepts and stores the position. quit() then
  // ends the loop explicitly.
  close();
  QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A refusal leaves before anything is stored; only an accepted close writes position and size.
  switch (view::DecideClose(core_.downloadSession().IsRunning(), core_.detection().IsScanning())) {
    case view::CloseDecision::RefuseWithMessage:
      event->ignore();
      core_.ui().ShowMessage(Notice(kTextCannotExit), MessageIcon::Information, MessageButtons::Ok);
      return;
    case view::CloseDecision::RefuseSilently:
      event->ignore();
      return;
    case view::CloseDecision::Accept:
      break;
  }
  QSize screen(1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry().size();
  // The position includes the window frame, as move() expects, while size() leaves it out, as
  // resize() does.
  WindowPrefs::setFramePosition(view::FramePositionOnClose(frameGeometry(), screen));
  // A maximized or full-screen size is not stored, so the last normal size survives.
  if (!isMaximized() && !isFullScreen()) WindowPrefs::setFrameSize(size());
  event->accept();
}

}  // namespace aq50::ui
