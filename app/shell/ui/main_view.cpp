/*
 * Arranges the device list, the property pane and the tab frame, and keeps the pane in step with
 * the selected logger. List signals lead to HandleListClick, which asks the core for the selection
 * and fills or clears the pane; a drop may also reorder the core's list and rebuild the widget
 * from it. Layout waits for StartUp, and the splitter stores its new height in WindowPrefs, from
 * where ApplyLayout reads it back. currentIndex_ is the row from which the navigation keys count.
 */
#include "main_view.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "app_prefs.h"
#include "mail_prefs.h"
#include "port_registry.h"
#include "program_state.h"
#include "property_pane.h"
#include "string_table.h"
#include "text_ids.h"
#include "text_codec.h"
#include "window_prefs.h"

namespace aq50::ui {

// The splitter's drag line: a dotted one-pixel line above the two lists, so
// the user sees where the list will end while the splitter is dragged. It
// takes no mouse input; the view keeps handling the drag.
class SplitterDragLine final : public QWidget {
 public:
  explicit SplitterDragLine(QWidget* parent) : QWidget(parent) {
    setObjectName("splitterDragLine");
    // Without this the line, lying under the pointer, could take mouse events meant for the view.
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

MainView::MainView(AppCore& core, TabPage* downloadPage, TabPage* recordingPage, QWidget* parent)
    : QWidget(parent), core_(core), ui_(core.ui()) {
  setProperty("aq50DialogId", view::kMainWindowHelpId);
  // Moves must arrive with no button held, since hovering over the splitter is what readies it for
  // a drag.
  setMouseTracking(true);
  core_.AttachView(this, this);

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

  connect(&core_, &AppCore::pollTimerFailed, this, [this] { emit statusTextChanged(res::Text(kTextTimerFailed)); });
  connect(&core_, &AppCore::bridgesWithoutAccess, this, [this](const QStringList& devices) {
    emit statusTextChanged(tr("%1 を開く権限がありません").arg(devices.join(", ")));
  });

  connect(listCtrl_, &DeviceListWidget::clicked, this, &MainView::HandleListClick);
  connect(listCtrl_, &DeviceListWidget::navigationKey, this, &MainView::HandleNavigationKey);
  connect(listCtrl_, &DeviceListWidget::dragEndedInList, this, &MainView::HandleEndOfDrag);
  connect(listCtrl_, &DeviceListWidget::contextMenuOnItem, this, &MainView::contextMenuRequested);
}

// The core outlives the view, so it must let go of the view's pointers. Its signals are cut off
// here, before the members their handlers use are destroyed.
MainView::~MainView() {
  core_.AttachView(nullptr, nullptr);
  core_.disconnect(this);
}

void MainView::StartUp() {
  if (started_) return;
  // Set before the layout is applied; from here on resizeEvent lays the view out as well.
  started_ = true;
  ApplyLayout();

  // The device list's column and the property pane.
  listCtrl_->SetColumnWidth(WindowPrefs::columnWidth(WindowPrefs::Columns::Device, 1));
  BuildPropertyRows();

  SetViewStyle(WindowPrefs::listViewStyle());

  const MailPrefs mail = MailPrefs::Load();
  emit mailIndicatorChanged(mail.useEmail != 0, QString());

  emit monitorIndicatorChanged(AppPrefs::showDataConnecting() != 0);

  // The port count, the arrival notices and the first search (which reads
  // every logger on the device worker; the list fills when it has ended),
  // then the poll timer.
  core_.StartUp();

  tabFrame_->ActivateTab(WindowPrefs::activeTab());
}

// Overlapping searches are counted so that the page is disabled once and enabled once. With two
// under way the count goes 1, 2; the first end brings it to 1 and returns, the second to 0 and
// enables the page. The page is remembered because another tab may be active by then.
void MainView::SearchWithMessages() {
  if (searchesUnderWay_++ == 0) {
    searchPage_ = tabFrame_->sheet()->activePage();
    if (searchPage_) searchPage_->EnableControls(false);
  }
  // The core outlives the view: the search's end reaches the view only while
  // it exists.
  QPointer<MainView> self(this);
  core_.SearchDevices(true, [self] {
    if (!self || --self->searchesUnderWay_ > 0) return;
    if (self->searchPage_) self->searchPage_->EnableControls(true);
  });
}

// ---------------------------------------------------------------------------
// Layout and splitter.

QSize MainView::sizeHint() const {
  const QSize tab = tabFrame_->sizeHint();
  return {tab.width() + kListAreaWidth, tab.height() + 2};
}

QSize MainView::minimumSizeHint() const {
  const QSize tab = tabFrame_->minimumSizeHint();
  // The 2 added here and in sizeHint is the same 2 that ApplyLayout takes off the height.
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
  // For a hint of 500, a minimum of 400 and a list minimum of 200, a window 800 wide gives the
  // tabs 500 and one of 650 gives them 450. At 550 the 350 left over is raised to 400, so the
  // tabs' minimum wins over the lists'.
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
  // splitterState_ is 0 away from the splitter, 1 while the pointer rests on it and 2 during a
  // drag. A press starts a drag only from 1, which mouseMoveEvent sets.
  if (event->button() == Qt::LeftButton && splitterState_ == 1) {
    splitterState_ = 2;
    // The grab keeps moves and the release coming here when the pointer leaves the view;
    // mouseReleaseEvent gives it back.
    grabMouse(Qt::SplitVCursor);
    ShowDragLine(event->position().toPoint().y());
    return;
  }
  QWidget::mousePressEvent(event);
}

void MainView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // During a drag only the line moves; the lists keep their size until the release.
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
  // Back to 0 even if the pointer is still on the splitter; the next move sets 1 again.
  splitterState_ = 0;
  releaseMouse();
  unsetCursor();
  splitterLine_->hide();
  if (auto height = view::SplitterReleaseHeight(event->position().toPoint().y(), this->height(),
                                                tabFrame_->height())) {
    // The height must be stored first, because ApplyLayout takes it from WindowPrefs. When no
    // height comes back, the old layout stays.
    WindowPrefs::setDeviceListHeight(*height);
    ApplyLayout();
  }
}

void MainView::ShowDragLine(int y) {
  // The list's left edge and width are in this view's coordinates, as is y, so the line spans just
  // the lists' column.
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
  // WindowPrefs counts columns from 1, the tree from 0.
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
  // This overwrites the width, which is why the stored one was read beforehand. With 80 stored and
  // labels needing 120 the column becomes 120; with 150 stored it stays 150.
  propertyList_->resizeColumnToContents(0);
  propertyList_->setColumnWidth(0, std::max(stored, propertyList_->columnWidth(0)));
}

// Item i of the widget is entry i of the core's list, which lets selection and drag indexes be
// used on either. Names are decoded from Shift-JIS.
void MainView::FillDeviceList() {
  QStringList names;
  for (const DeviceEntry& entry : core_.deviceList()) names << text::FromShiftJis(entry.DeviceNameBytes());
  listCtrl_->Fill(names);
  currentIndex_ = 0;
}

void MainView::ShowDeviceProperties(int index) {
  const DeviceList& list = core_.deviceList();
  // An index outside the list leaves the pane as it is.
  if (index < 0 || size_t(index) >= list.size()) return;
  const PropertyRows rows = DevicePropertyRows(list[size_t(index)], TemperatureUnit());
  for (size_t i = 0; i < rows.size() && int(i) < propertyList_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = propertyList_->topLevelItem(int(i));
    item->setText(1, rows[i].value);
    item->setToolTip(1, rows[i].value);
  }
}

void MainView::ClearDeviceProperties() {
  // With no single logger shown, the navigation keys count from the first item again.
  currentIndex_ = 0;
  for (int i = 0; i < propertyList_->topLevelItemCount(); ++i) {
    propertyList_->topLevelItem(i)->setText(1, QString());
    propertyList_->topLevelItem(i)->setToolTip(1, QString());
  }
}

void MainView::PostRedrawProperty(int index) { core_.PostRedrawProperty(index); }

// The pane shows exactly one logger; with none or several selected it is emptied.
void MainView::HandleListClick() {
  const Selection selection = core_.QuerySelection(false);
  if (selection.count == 1) {
    currentIndex_ = selection.firstIndex;
    ShowDeviceProperties(selection.firstIndex);
  } else {
    ClearDeviceProperties();
  }
}

void MainView::HandleNavigationKey(view::NavKey key) {
  const int next = view::NextIndexForKey(key, currentIndex_, listCtrl_->ItemCount());
  // A negative result means there is no item to go to, so selection and pane stay.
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

// The core's list is changed first and the widget is rebuilt from it. Rebuilding loses the
// selection, so the pane is cleared to match. Moving an entry onto itself, or a move the list
// refuses, changes nothing and notifies nobody.
void MainView::MoveEntry(int from, int to) {
  if (from == to) return;
  if (!core_.deviceList().Move(size_t(from), size_t(to))) return;
  FillDeviceList();
  ClearDeviceProperties();
  core_.NotifyListChanged();
}

void MainView::HandleEndOfDrag(int from, QPoint point) {
  // The pane is brought up to date even when the drop turns out to move nothing.
  HandleListClick();
  view::ReorderDrop drop;
  drop.from = from;
  drop.itemCount = listCtrl_->ItemCount();
  drop.point = point;
  // Hit item, client area and item bounds all use the visible view's viewport coordinates, like
  // the point. They are gathered before MoveEntry, which rebuilds the items.
  drop.hitItem = listCtrl_->HitTest(point);
  drop.insideClient = listCtrl_->ClientRect().contains(point);
  drop.viewStyle = viewStyle_;
  drop.itemBounds = listCtrl_->ItemBounds();
  if (auto target = view::ReorderTarget(drop)) MoveEntry(from, *target);
}

}  // namespace aq50::ui
