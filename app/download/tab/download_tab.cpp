/*
 * Builds the download page, starts a run from it and shows how the run goes. The constructor
 * creates the widgets and loads the stored settings; Attach then supplies the core, session,
 * router and hooks, without which a start does nothing. The button, the menu command and a drop of
 * listed loggers all lead to StartDownload, which gathers the page's choices and hands them to the
 * session. From there the session's signals drive the display: ApplyState sets which controls are
 * usable, and the run handlers move the texts, bars, cursor and window state.
 */
#include "download_tab.h"

#include <QCoreApplication>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "command_table.h"
#include "device_list_widget.h"
#include "main_view.h"
#include "download_prefs.h"
#include "ids.h"
#include "string_table.h"
#include "text_codec.h"
#include "help_pages.h"

namespace aq50::ui {
namespace {

using namespace aq50::res;
namespace ids = aq50::res::download_tab;

// Must equal the context given to QT_TRANSLATE_NOOP below. With another one the lookup finds no
// translation and returns the source text.
constexpr char kContext[] = "aq50::ui::DownloadTab";
// Only marked for translation here and translated by Tr at each use, because constants are set up
// before a translator can be installed.
constexpr char kDeviceLabel[] = QT_TRANSLATE_NOOP("aq50::ui::DownloadTab", "機器名称 ： ");
constexpr char kModelLabel[] = QT_TRANSLATE_NOOP("aq50::ui::DownloadTab", "機種 ： ");
constexpr char kModelName[] = "AQ-50";
// The context menu of the page and of its file name box.
constexpr int kMenu206[] = {kCmdDownloadSelected, kCmdGraphShownFile, kCmdOpenGraph};

// Returns the widget with its own type, so creating, naming and assigning fit in one expression.
// An ID of 1048 gives the object name "c1048".
template <typename W>
W* Named(W* widget, int id) {
  widget->setObjectName(QString("c%1").arg(id));
  return widget;
}

QString DataText(int shown, int total) { return QString("%1 / %2 Data").arg(shown).arg(total); }
QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }
// The numbers go in after the translation, so a translated text may place %1 and %2 in another
// order. Logger 2 of 5 reads "2台め / 5台中".
QString UnitsText(int number, int total) {
  return QCoreApplication::translate("aq50::ui::DownloadTab", "%1台め / %2台中").arg(number).arg(total);
}

}  // namespace

FileNameBox::FileNameBox(QWidget* parent) : QLineEdit(parent) {}

// Replaces the line edit's own editing menu with the page's. The event stays accepted, so it does
// not travel on to the page and open a second menu.
void FileNameBox::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the menu opens just inside the box's top-left corner.
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
  emit menuRequested(at);
}

DownloadTab::DownloadTab(QWidget* parent) : TabPage(kDlgDownloadTab, tr("記録データ吸い上げ "), parent) {
  setAcceptDrops(true);

  auto* method = new QGroupBox(tr("吸い上げ方法"), this);
  allData_ = Named(new QRadioButton(tr("全データ"), method), ids::kAllData);
  period_ = Named(new QRadioButton(tr("時間指定"), method), ids::kPeriod);
  hours_ = Named(new QLineEdit(method), ids::kHours);
  // Five digits and a little room, in the box's own font.
  hours_->setMaximumWidth(hours_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 24);
  hours_->setAlignment(Qt::AlignRight);
  auto* methodLayout = new QVBoxLayout(method);
  methodLayout->addWidget(allData_);
  auto* periodRow = new QHBoxLayout;
  periodRow->addWidget(period_);
  periodRow->addWidget(hours_);
  periodRow->addWidget(new QLabel(tr("時間前から"), method));
  periodRow->addStretch(1);
  methodLayout->addLayout(periodRow);
  // One connection covers both radio buttons: they share a parent and exclude each other, so
  // moving from one to the other always toggles this one. ApplyState also uses buttons created
  // further down, so nothing may check a radio button before they exist.
  connect(allData_, &QRadioButton::toggled, this, &DownloadTab::ApplyState);

  download_ = Named(new QPushButton(tr("吸い上げ"), this), ids::kDownload);
  details_ = Named(new QPushButton(tr("詳細設定..."), this), ids::kDetails);
  help_ = Named(new QPushButton(tr("ヘルプ"), this), ids::kHelp);
  cancel_ = Named(new QPushButton(tr("吸い上げ中止"), this), ids::kCancelDownload);
  cancel_->setVisible(false);
  cancel_->setEnabled(false);
  connect(download_, &QPushButton::clicked, this, &DownloadTab::StartDownload);
  connect(cancel_, &QPushButton::clicked, this, &DownloadTab::CancelDownload);
  connect(help_, &QPushButton::clicked, this, [this] {
    if (ui_ != nullptr) OpenHelp(*ui_, kHelpDownloadTab);
  });
  // The dialog gets copies, so a cancelled one leaves the page's choices alone. Accepted values
  // are used by the next StartDownload.
  connect(details_, &QPushButton::clicked, this, [this] {
    if (!detailDialog_) return;
    qint32 execGraph = execGraph_, nameWay = nameWay_;
    if (detailDialog_(execGraph, nameWay)) {
      execGraph_ = execGraph;
      nameWay_ = nameWay;
    }
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(download_);
  buttons->addWidget(details_);
  buttons->addStretch(1);
  buttons->addWidget(help_);
  buttons->addWidget(cancel_);

  status_ = Named(new QGroupBox(tr("吸い上げ状況"), this), ids::kStatusGroup);
  deviceName_ = Named(new QLabel(Tr(kDeviceLabel), status_), ids::kDeviceName);
  model_ = Named(new QLabel(Tr(kModelLabel), status_), ids::kModel);
  fileName_ = Named(new FileNameBox(status_), ids::kFileName);
  fileName_->setReadOnly(true);
  connect(fileName_, &FileNameBox::menuRequested, this, &DownloadTab::ShowMenu);
  progress_ = Named(new QProgressBar(status_), ids::kProgress);
  // Thousandths of the current logger's transfer; Progress scales the block counts to this range.
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  progressText_ = Named(new QLabel(DataText(0, 0), status_), ids::kProgressText);
  overall_ = Named(new QProgressBar(status_), ids::kOverallProgress);
  // The maximum is 1 although no logger is known yet: a range of 0 to 0 would turn the bar into a
  // moving busy indicator.
  overall_->setRange(0, 1);
  overall_->setValue(0);
  overall_->setTextVisible(false);
  overallText_ = Named(new QLabel(UnitsText(0, 0), status_), ids::kOverallText);

  auto* statusLayout = new QVBoxLayout(status_);
  statusLayout->addWidget(deviceName_);
  statusLayout->addWidget(model_);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(Named(new QLabel(tr("ファイル名 ： "), status_), ids::kFileLabel));
  fileRow->addWidget(fileName_, 1);
  statusLayout->addLayout(fileRow);
  statusLayout->addSpacing(6);
  statusLayout->addWidget(progress_);
  statusLayout->addWidget(progressText_, 0, Qt::AlignRight);
  statusLayout->addSpacing(6);
  statusLayout->addWidget(Named(new QLabel(tr("全体的な進捗"), status_), ids::kOverallLabel));
  statusLayout->addWidget(overall_);
  statusLayout->addWidget(overallText_, 0, Qt::AlignRight);
  statusLayout->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(method);
  layout->addLayout(buttons);
  layout->addWidget(status_, 1);

  // Comes last because it ends in ApplyState, which needs the buttons, the radio buttons and the
  // hours box.
  LoadSettings();
}

// Fills the page from the stored settings. A stored way other than kDownloadLastHours selects all
// data.
void DownloadTab::LoadSettings() {
  execGraph_ = DownloadPrefs::execGraph();
  nameWay_ = DownloadPrefs::nameWay();
  (DownloadPrefs::termWay() == kDownloadLastHours ? period_ : allData_)->setChecked(true);
  hours_->setText(DownloadPrefs::termHours());
  // Needed besides the toggled connection: on a fresh page neither radio button is checked, so
  // checking the period does not toggle allData_ and no signal arrives.
  ApplyState();
}

// Call it once. A second call would connect every signal again, and each finished logger would
// then move the overall bar by two. The objects are kept as plain pointers, so they must outlive
// their use by the page.
void DownloadTab::Attach(AppCore& core, MainView* view, UserInterface* ui, commands::CommandRouter* router,
                         QWidget* mainWindow) {
  core_ = &core;
  view_ = view;
  session_ = &core.downloadSession();
  ui_ = ui;
  router_ = router;
  mainWindow_ = mainWindow;
  // Hooks that are already set stay. The default ones take the page as context, so a wait between
  // two files ends when the page goes.
  if (!graphHooks_.start) graphHooks_ = DesktopGraphLaunchHooks(this);

  connect(session_, &DownloadSession::runningChanged, this, &DownloadTab::ApplyState);
  connect(session_, &DownloadSession::statusReset, this, &DownloadTab::StatusReset);
  connect(session_, &DownloadSession::runStarted, this, &DownloadTab::RunStarted);
  connect(session_, &DownloadSession::loggerStarted, this, &DownloadTab::LoggerStarted);
  connect(session_, &DownloadSession::progress, this, &DownloadTab::Progress);
  connect(session_, &DownloadSession::loggerFinished, this, &DownloadTab::LoggerFinished);
  connect(session_, &DownloadSession::runEnded, this, &DownloadTab::RunEnded);
  ApplyState();
}

// Derives the enabled state afresh from the session and the radio buttons, so it can be called at
// any time and in any order. The hours box needs both an idle session and the period choice.
void DownloadTab::ApplyState() {
  const bool enable = !IsDownloadRunning();
  // The casts give the braced list a single element type; the loop cannot deduce one from pointers
  // to different widget classes.
  for (QWidget* w : {static_cast<QWidget*>(download_), static_cast<QWidget*>(details_),
                     static_cast<QWidget*>(allData_), static_cast<QWidget*>(period_)}) {
    w->setEnabled(enable);
  }
  hours_->setEnabled(enable && period_->isChecked());
}

// Touches no widget itself: the request goes to the session as its opposite, so false holds the
// session. Before Attach it has no effect.
void DownloadTab::EnableControls(bool enable) {
  if (session_ != nullptr) session_->SetHeld(!enable);
}

// Returns without a message when the page is not attached or the core is busy, so the button, the
// command and the drop need no such check of their own.
void DownloadTab::StartDownload() {
  if (core_ == nullptr || session_ == nullptr || ui_ == nullptr) return;
  if (core_->IsBusy()) return;

  DownloadSettings settings;
  settings.mode = period_->isChecked() ? kDownloadLastHours : kDownloadAll;
  // Passed on as typed, even when all data is chosen; the page does not check the number.
  settings.hoursText = hours_->text();
  settings.nameWay = nameWay_;
  settings.autoGraph = execGraph_ != 0;
  settings.giveUpMs = giveUpMs_;

  DownloadHooks hooks = PollingHooksFor(core_->detection());
  // The hooks capture the core, the message interface and a copy of the graph hooks instead of the
  // page, so they do not depend on the page still being there.
  AppCore* core = core_;
  // The selection query (which may pick a lone logger and redraw the pane)
  // waits until the hours are found good.
  hooks.querySelection = [core] { core->QuerySelection(true); };
  UserInterface* ui = ui_;
  GraphLaunchHooks graph = graphHooks_;
  hooks.openFiles = [core, ui, graph](const QStringList& files) {
    // The list size is read when the files are opened, not when the run starts. With more than one
    // logger listed, the launch may wait for the viewer's first window before it hands over the
    // next file.
    OpenFilesInGraphViewer(files, int(core->deviceList().size()), *ui, graph);
  };
  // The run goes on from the event loop; the page follows its signals.
  QPointer<DownloadTab> page(this);
  // The result can arrive after the page has gone; the guarded pointer is null by then and the
  // result is dropped.
  session_->Start(settings, hooks, [page](const DownloadRunResult& result) {
    if (page) page->lastRun_ = result;
  });
}

void DownloadTab::CancelDownload() {
  if (IsDownloadRunning()) session_->Cancel();
}

// Takes the path from the session and not from the box, whose text is a single blank after
// StatusReset.
void DownloadTab::OpenShownFile() {
  if (ui_ == nullptr || session_ == nullptr || session_->currentFile().isEmpty()) return;
  OpenFilesInGraphViewer({session_->currentFile()}, core_ != nullptr ? int(core_->deviceList().size()) : 0, *ui_,
                         graphHooks_);
}

void DownloadTab::OpenViewer() {
  if (ui_ != nullptr) OpenGraphViewer(*ui_, graphHooks_);
}

// ---------------------------------------------------------------------------
// What the run shows. The controls follow runningChanged (ApplyState); the
// window, the cursor and the device list's drags follow the run itself.

void DownloadTab::StatusReset() {
  // Only the texts go back to their idle state here; the two bars keep their values until
  // RunStarted sets them to zero.
  deviceName_->setText(Tr(kDeviceLabel));
  model_->setText(Tr(kModelLabel));
  progressText_->setText(DataText(0, 0));
  overallText_->setText(UnitsText(0, 0));
  fileName_->setText(" ");
}

// Everything blocked here is released in RunEnded, so the two must come in pairs. Override cursors
// are stacked: a start without its end would leave the wait cursor in place.
void DownloadTab::RunStarted(int total) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (view_ != nullptr) view_->listCtrl()->SetDragBlocked(true);
  if (mainWindow_ != nullptr) mainWindow_->setEnabled(false);
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  // A total of 0 still gives a range of 0 to 1, for the same reason as in the constructor.
  overall_->setRange(0, qMax(1, total));
  overall_->setValue(0);
}

void DownloadTab::LoggerStarted(int number, int total, const DeviceEntry& entry, const QString& path) {
  deviceName_->setText(Tr(kDeviceLabel) + text::FromShiftJis(entry.DeviceNameBytes()));
  model_->setText(Tr(kModelLabel) + kModelName);
  fileName_->setText(path);
  // With the cursor at the end, the box scrolls to the last part of a long path, which is the file
  // name.
  fileName_->setCursorPosition(int(path.size()));
  // The text counts the logger being read, the bar those finished: during logger 3 of 5 the text
  // shows 3 while the bar stands at 2.
  overallText_->setText(UnitsText(number, total));
  progress_->setValue(0);
}

void DownloadTab::Progress(int blocksDone, int blocksTotal, int recordsShown, int displayTotal) {
  // 3 of 8 blocks give 3000 / 8 = 375. The product is formed in 64 bits because an int would
  // overflow from 2,147,484 blocks on. A total of 0 leaves the bar where it is and avoids the
  // division.
  if (blocksTotal > 0) progress_->setValue(int(qint64(blocksDone) * 1000 / blocksTotal));
  progressText_->setText(DataText(recordsShown, displayTotal));
}

void DownloadTab::LoggerFinished(const DeviceEntry& entry, int32_t result) {
  (void)entry, (void)result;
  // Counts a logger whatever its result, so a failed one moves the overall bar as well.
  overall_->setValue(overall_->value() + 1);
}

// Undoes RunStarted step by step; the texts and bars keep showing the last state of the run.
void DownloadTab::RunEnded() {
  QApplication::restoreOverrideCursor();
  if (view_ != nullptr) view_->listCtrl()->SetDragBlocked(false);
  if (mainWindow_ != nullptr) mainWindow_->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Menu and drops.

void DownloadTab::ShowMenu(QPoint globalPos) {
  // Without a router the commands could be neither checked nor run, so no menu opens before
  // Attach.
  if (router_ == nullptr) return;
  QMenu menu(this);
  for (int id : kMenu206) {
    // The result is used without a null check, so every ID in kMenu206 must have an entry in the
    // command table.
    QAction* action = menu.addAction(commands::FindCommand(id)->contextText);
    action->setProperty("aq50CommandId", id);
    // Asked each time the menu opens, so the entries match the router's state at that moment.
    action->setEnabled(router_->IsEnabled(id));
    connect(action, &QAction::triggered, this, [this, id] { router_->Execute(id); });
  }
  menu.exec(globalPos);
}

void DownloadTab::contextMenuEvent(QContextMenuEvent* event) { ShowMenu(event->globalPos()); }

// The group box is a direct child of the page, so its geometry and pagePos share the page's
// coordinates.
bool DownloadTab::OverStatusArea(QPoint pagePos) const { return status_->geometry().contains(pagePos); }

// Refusing during a run keeps the drop cursor away while a drop could not start anything.
bool DownloadTab::TakesDrag(const QMimeData* mime) const {
  return mime->hasFormat(kDeviceDragMime) && !IsDownloadRunning();
}

// The tab takes the device list's drag as a copy: the drag shows the tab's
// drop cursor for it (the list's own move shows the in-list cursor).
void DownloadTab::dragEnterEvent(QDragEnterEvent* event) {
  if (TakesDrag(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void DownloadTab::dragMoveEvent(QDragMoveEvent* event) {
  // The drop cursor anywhere over the page while idle; the drop itself counts
  // only over the status area (DropAt).
  if (TakesDrag(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void DownloadTab::dropEvent(QDropEvent* event) {
  // The order of the two tests matters: DropAt schedules a download, so it may be asked only once
  // the data is known to be the device list's.
  if (event->mimeData()->hasFormat(kDeviceDragMime) && DropAt(event->position().toPoint())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// Checks for a run again, since one may have begun after the drag entered the page. True means
// that a start is scheduled; StartDownload can still decline it.
bool DownloadTab::DropAt(QPoint pagePos) {
  if (IsDownloadRunning() || !OverStatusArea(pagePos)) return false;
  // Started once the drag has ended, like the end-of-drag message.
  QTimer::singleShot(0, this, &DownloadTab::StartDownload);
  return true;
}

void DownloadTab::showEvent(QShowEvent* event) {
  TabPage::showEvent(event);
  // The first showing is skipped because the constructor has already applied the state; later ones
  // bring the controls up to date.
  if (shownBefore_) ApplyState();
  shownBefore_ = true;
}

}  // namespace aq50::ui
