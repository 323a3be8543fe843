#include "main_view.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "app_prefs.h"
#include "arrival_watcher.h"
#include "mail_prefs.h"
#include "port_registry.h"
#include "program_names.h"
#include "program_state.h"
#include "property_pane.h"
#include "string_table.h"
#include "text_ids.h"
#include "text_codec.h"
#include "wait.h"
#include "window_prefs.h"

namespace aq50::ui {

// The splitter's drag line: a dotted one-pixel line above the two lists, so
// the user sees where the list will end while the splitter is dragged. It
// takes no mouse input; the view keeps handling the drag.
class SplitterDragLine final : public QWidget {
 public:
  explicit SplitterDragLine(QWidget* parent) : QWidget(parent) {
    setObjectName("splitterDragLine");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Black and white by turns, so the line shows on any background.
    QPainter p(this);
    for (int x = 0; x < width(); ++x) p.fillRect(x, 0, 1, height(), (x % 2 == 0) ? Qt::black : Qt::white);
  }
};

MainView::MainView(UserInterface& ui, TabPage* downloadPage, TabPage* recordingPage, QWidget* parent)
    : QWidget(parent),
      ui_(ui),
      access_(ui),
      detection_(list_, access_, *this, *this),
      download_(list_, access_),
      launchFlag_(QString::fromLatin1(platform::kLaunchHandshakeFlag)) {
  setProperty("aq50DialogId", view::kMainWindowHelpId);
  setMouseTracking(true);
  // The link library keeps the window's events flowing while it waits.
  device::InstallLinkIdleHook();
  // The launcher may have raised the flag already; a program started by hand
  // creates it lowered.
  launchFlag_.Create(false);
  access_.SetNameLookup([this](uint32_t id) { return list_.DeviceNameOf(id); });

  listCtrl_ = new DeviceListWidget(this);
  listCtrl_->setObjectName("deviceList");
  propertyList_ = new QTreeWidget(this);
  propertyList_->setObjectName("propertyList");
  propertyList_->setRootIsDecorated(false);
  propertyList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  propertyList_->setUniformRowHeights(true);

  if (downloadPage == nullptr) downloadPage = new PlaceholderDownloadTab;
  if (recordingPage == nullptr) recordingPage = new PlaceholderRecordingTab;
  tabFrame_ = new TabFrame(downloadPage, recordingPage, this);
  splitterLine_ = new SplitterDragLine(this);

  pollTimer_.setInterval(kPollIntervalMs);
  pollTimer_.setSingleShot(false);
  connect(&pollTimer_, &QTimer::timeout, this, &MainView::OnPollTimer);
  detection_.SetHooks({.stopPollTimer = [this] { pollTimer_.stop(); },
                       .armPollTimer = [this] { ArmPollTimer(); },
                       .resetLaunchEvent = [this] { launchFlag_.Reset(); },
                       .scanStateChanged = [this] { emit scanningChanged(); }});

  connect(listCtrl_, &DeviceListWidget::clicked, this, &MainView::HandleListClick);
  connect(listCtrl_, &DeviceListWidget::navigationKey, this, &MainView::HandleNavigationKey);
  connect(listCtrl_, &DeviceListWidget::dragEndedInList, this, &MainView::HandleEndOfDrag);
  connect(listCtrl_, &DeviceListWidget::contextMenuOnItem, this, &MainView::contextMenuRequested);
}

MainView::~MainView() {
  pollTimer_.stop();
  device::RemoveLinkIdleHook();
}

void MainView::StartUp() {
  if (started_) return;
  started_ = true;
  ApplyLayout();

  // The device list's column and the property pane.
  listCtrl_->SetColumnWidth(WindowPrefs::columnWidth(WindowPrefs::Columns::Device, 1));
  BuildPropertyRows();

  SetViewStyle(WindowPrefs::listViewStyle());

  const MailPrefs mail = MailPrefs::Load();
  emit mailIndicatorChanged(mail.useEmail != 0, QString());

  emit monitorIndicatorChanged(AppPrefs::showDataConnecting() != 0);

  // The port count and the first search (which reads every logger).
  detection_.StartUp();
  emit listChanged();

  tabFrame_->ActivateTab(WindowPrefs::activeTab());

  ArmPollTimer();

  // A logger plugged in makes the next poll compare afresh; one pulled out
  // is seen by the poll anyway, the notice only makes it look at once.
  arrivals_ = new platform::ArrivalWatcher(this);
  connect(arrivals_, &platform::ArrivalWatcher::arrived, this, [this] { detection_.OnBridgeArrival(); });
  arrivals_->Start();

  CheckBridgeAccess();
}

void MainView::ArmPollTimer() {
  pollTimer_.start();
  if (!pollTimer_.isActive()) {
    emit statusTextChanged(res::Text(kTextTimerFailed));
    ui_.ShowMessage(Notice(kTextTimerFailed), MessageIcon::Error, MessageButtons::Ok);
  }
}

void MainView::OnPollTimer() {
  const int before = detection_.lastBridgeCount();
  const size_t sizeBefore = list_.size();
  if (!detection_.PollTick()) return;
  if (detection_.lastBridgeCount() != before || list_.size() != sizeBefore) {
    emit listChanged();
    CheckBridgeAccess();
  }
}

void MainView::CheckBridgeAccess() {
  QStringList fresh;
  for (const QString& device : device::BridgeDevicesWithoutAccess()) {
    if (!toldWithoutAccess_.contains(device)) fresh << device;
  }
  if (fresh.isEmpty()) return;
  for (const QString& device : fresh) toldWithoutAccess_.insert(device);
  emit statusTextChanged(tr("%1 を開く権限がありません").arg(fresh.join(", ")));
  // Shown once per device and run; polling goes on meanwhile.
  QTimer::singleShot(0, this, [this, fresh] {
    ui_.ShowMessage(Notice(kTextNoBridgeAccess, fresh.join(", ")), MessageIcon::Warning, MessageButtons::Ok);
  });
}

void MainView::SearchWithMessages() {
  TabPage* page = tabFrame_->sheet()->activePage();
  page->EnableControls(false);
  detection_.SearchDevices(true);
  page->EnableControls(true);
  emit listChanged();
}

// ---------------------------------------------------------------------------
// Layout and splitter.

QSize MainView::sizeHint() const {
  const QSize tab = tabFrame_->sizeHint();
  return {tab.width() + kListAreaWidth, tab.height() + 2};
}

QSize MainView::minimumSizeHint() const {
  const QSize tab = tabFrame_->minimumSizeHint();
  return {tab.width() + kListAreaMinWidth, std::max(tab.height(), 4 * WindowPrefs::kMinListHeight) + 2};
}

void MainView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (started_) ApplyLayout();
}

void MainView::ApplyLayout() {
  // The tab frame keeps the width its pages ask for while the lists keep
  // their least width; the lists take what the window has beyond that.
  const int width = this->width();
  const int tabWidth = std::max(tabFrame_->minimumSizeHint().width(),
                                std::min(tabFrame_->sizeHint().width(), width - kListAreaMinWidth));
  const QSize tab(tabWidth, std::max(height() - 2, 0));
  layout_ = view::ComputeViewLayout(width, tab, WindowPrefs::deviceListHeight(tab.height()));
  tabFrame_->setGeometry(layout_.tabFrame);
  listCtrl_->setGeometry(layout_.deviceList);
  propertyList_->setGeometry(layout_.propertyList);
  listCtrl_->SetTwoColumnGrid(layout_.deviceList.width());
  update();
}

void MainView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && splitterState_ == 1) {
    splitterState_ = 2;
    grabMouse(Qt::SplitVCursor);
    ShowDragLine(event->position().toPoint().y());
    return;
  }
  QWidget::mousePressEvent(event);
}

void MainView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (splitterState_ == 2) {
    ShowDragLine(pos.y());
    return;
  }
  const bool over = view::OnSplitter(layout_, pos);
  if (over && splitterState_ == 0) {
    splitterState_ = 1;
    setCursor(Qt::SplitVCursor);
  } else if (!over && splitterState_ == 1) {
    splitterState_ = 0;
    unsetCursor();
  }
}

void MainView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || splitterState_ != 2) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  splitterState_ = 0;
  releaseMouse();
  unsetCursor();
  splitterLine_->hide();
  if (auto height = view::SplitterReleaseHeight(event->position().toPoint().y(), this->height(),
                                                tabFrame_->height())) {
    WindowPrefs::setDeviceListHeight(*height);
    ApplyLayout();
  }
}

void MainView::ShowDragLine(int y) {
  splitterLine_->setGeometry(layout_.deviceList.left(), y, layout_.deviceList.width(), 1);
  splitterLine_->raise();
  splitterLine_->show();
}

// ---------------------------------------------------------------------------
// The list and the pane.

void MainView::BuildPropertyRows() {
  const PropertyRows rows = EmptyPropertyRows();
  propertyList_->clear();
  propertyList_->setColumnCount(2);
  propertyList_->setHeaderLabels({res::Text(kTextPropertyColumnLabel), res::Text(kTextPropertyColumnValue)});
  for (int column = 1; column <= WindowPrefs::columnCount(WindowPrefs::Columns::Property); ++column) {
    propertyList_->setColumnWidth(column - 1, WindowPrefs::columnWidth(WindowPrefs::Columns::Property, column));
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    auto* item = new QTreeWidgetItem(propertyList_, {rows[i].label, QString()});
    item->setData(0, Qt::UserRole, int(i));
    item->setToolTip(1, QString());
  }
  // The labels are never cut: the stored width, or the labels' own where
  // they need more (another language, a larger font).
  const int stored = propertyList_->columnWidth(0);
  propertyList_->resizeColumnToContents(0);
  propertyList_->setColumnWidth(0, std::max(stored, propertyList_->columnWidth(0)));
}

void MainView::FillDeviceList() {
  QStringList names;
  for (const DeviceEntry& entry : list_) names << text::FromShiftJis(entry.DeviceNameBytes());
  listCtrl_->Fill(names);
  currentIndex_ = 0;
}

void MainView::ShowDeviceProperties(int index) {
  if (index < 0 || size_t(index) >= list_.size()) return;
  const PropertyRows rows = DevicePropertyRows(list_[size_t(index)], TemperatureUnit());
  for (size_t i = 0; i < rows.size() && int(i) < propertyList_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = propertyList_->topLevelItem(int(i));
    item->setText(1, rows[i].value);
    item->setToolTip(1, rows[i].value);
  }
}

void MainView::ClearDeviceProperties() {
  currentIndex_ = 0;
  for (int i = 0; i < propertyList_->topLevelItemCount(); ++i) {
    propertyList_->topLevelItem(i)->setText(1, QString());
    propertyList_->topLevelItem(i)->setToolTip(1, QString());
  }
}

void MainView::PostRedrawProperty(int index) {
  QMetaObject::invokeMethod(
      this, [this, index] { detection_.HandleRedrawProperty(index); }, Qt::QueuedConnection);
}

void MainView::HandleListClick() {
  const Selection selection = detection_.QuerySelection(false);
  if (selection.count == 1) {
    currentIndex_ = selection.firstIndex;
    ShowDeviceProperties(selection.firstIndex);
  } else {
    ClearDeviceProperties();
  }
}

void MainView::HandleNavigationKey(view::NavKey key) {
  const int next = view::NextIndexForKey(key, currentIndex_, listCtrl_->ItemCount());
  if (next < 0) return;
  // Like a click on that item's icon.
  listCtrl_->SelectItem(next);
  HandleListClick();
}

void MainView::SetViewStyle(int style) {
  viewStyle_ = WindowPrefs::RepairListViewStyle(style);
  listCtrl_->SetViewStyle(viewStyle_);
  WindowPrefs::setListViewStyle(viewStyle_);
}

void MainView::MoveEntry(int from, int to) {
  if (from == to) return;
  if (!list_.Move(size_t(from), size_t(to))) return;
  FillDeviceList();
  ClearDeviceProperties();
  emit listChanged();
}

void MainView::HandleEndOfDrag(int from, QPoint point) {
  HandleListClick();
  view::ReorderDrop drop;
  drop.from = from;
  drop.itemCount = listCtrl_->ItemCount();
  drop.point = point;
  drop.hitItem = listCtrl_->HitTest(point);
  drop.insideClient = listCtrl_->ClientRect().contains(point);
  drop.viewStyle = viewStyle_;
  drop.itemBounds = listCtrl_->ItemBounds();
  if (auto target = view::ReorderTarget(drop)) MoveEntry(from, *target);
}

}  // namespace aq50::ui
