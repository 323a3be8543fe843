/*
 * Shows one item model through two stacked views, an icon view and a one-column tree, that also
 * share a selection model. Mouse, key and drag events of the visible view pass through eventFilter
 * first, which turns them into signals and starts drags itself instead of leaving that to Qt's
 * views. Fill replaces the items, and item numbers are model rows throughout. Clicks and drops are
 * signalled from zero timers, after the event that caused them has been handled.
 */
#include "device_list_widget.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

#include "icons.h"
#include "ids.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::ui {
namespace {

// Keys outside these six give nullopt, and eventFilter then leaves them to the view.
std::optional<view::NavKey> NavKeyOf(int key) {
  switch (key) {
    case Qt::Key_End:
      return view::NavKey::End;
    case Qt::Key_Home:
      return view::NavKey::Home;
    case Qt::Key_Left:
      return view::NavKey::Left;
    case Qt::Key_Up:
      return view::NavKey::Up;
    case Qt::Key_Right:
      return view::NavKey::Right;
    case Qt::Key_Down:
      return view::NavKey::Down;
    default:
      return std::nullopt;
  }
}

}  // namespace

DeviceListWidget::DeviceListWidget(QWidget* parent) : QStackedWidget(parent) {
  model_.setColumnCount(1);
  model_.setHorizontalHeaderLabels({res::Text(kTextRowDeviceName)});

  icons_ = new QListView(this);
  icons_->setViewMode(QListView::IconMode);
  icons_->setMovement(QListView::Static);
  icons_->setFlow(QListView::LeftToRight);
  icons_->setWrapping(true);
  icons_->setResizeMode(QListView::Adjust);
  icons_->setIconSize(QSize(48, 48));
  icons_->setWordWrap(true);
  icons_->setModel(&model_);

  report_ = new QTreeView(this);
  report_->setRootIsDecorated(false);
  report_->setItemsExpandable(false);
  report_->setIconSize(QSize(16, 16));
  report_->setModel(&model_);
  // setModel gives a view a selection model of its own, so the sharing has to follow both setModel
  // calls. The change signal is connected once, as there is one selection model for both views.
  report_->setSelectionModel(icons_->selectionModel());
  connect(icons_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &DeviceListWidget::itemsOrSelectionChanged);
  report_->header()->setStretchLastSection(false);

  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(icons_), static_cast<QAbstractItemView*>(report_)}) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(false);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->viewport()->setAcceptDrops(true);
    // Both filters are needed: mouse and drag events arrive at the viewport, key presses at the
    // view itself.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](QPoint pos) {
      // The menu belongs to items only: a request on empty space opens nothing.
      if (view->indexAt(pos).isValid()) emit contextMenuOnItem(view->viewport()->mapToGlobal(pos));
    });
    addWidget(view);
  }
  SetViewStyle(view::kStyleLargeIcons);
}

void DeviceListWidget::Fill(const QStringList& names) {
  // Removing the rows also drops their selection, so the refilled list starts with nothing
  // selected.
  model_.removeRows(0, model_.rowCount());
  // One icon holds both sizes; each view picks the picture that suits its own icon size, 48 or 16.
  if (deviceIcon_.isNull()) {
    deviceIcon_.addPixmap(LargeDeviceIcon());
    deviceIcon_.addPixmap(SmallDeviceIcon());
  }
  for (const QString& name : names) {
    auto* item = new QStandardItem(name);
    item->setIcon(deviceIcon_);
    item->setToolTip(name);
    item->setEditable(false);
    item->setDropEnabled(false);
    model_.appendRow(item);
  }
  // Emitted even when nothing was selected before, a case in which the selection model reports no
  // change.
  emit itemsOrSelectionChanged();
}

int DeviceListWidget::ItemCount() const { return model_.rowCount(); }

bool DeviceListWidget::IsItemSelected(int item) const {
  if (item < 0 || item >= ItemCount()) return false;
  return icons_->selectionModel()->isRowSelected(item, QModelIndex());
}

bool DeviceListWidget::SelectItem(int item) {
  if (item < 0 || item >= ItemCount()) return false;
  const QModelIndex index = model_.index(item, 0);
  // ClearAndSelect drops any earlier selection, so exactly this row stays selected. No clicked()
  // follows; a caller that wants the effects of a click must bring them about itself.
  icons_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  activeView()->scrollTo(index);
  return true;
}

QList<int> DeviceListWidget::SelectedItems() const {
  QList<int> rows;
  for (int i = 0; i < ItemCount(); ++i) {
    if (IsItemSelected(i)) rows << i;
  }
  return rows;
}

void DeviceListWidget::SetViewStyle(int style) {
  // Any value other than the report style falls back to large icons, so style_ and the visible
  // page always agree.
  style_ = style == view::kStyleReport ? view::kStyleReport : view::kStyleLargeIcons;
  setCurrentWidget(style_ == view::kStyleReport ? static_cast<QWidget*>(report_) : icons_);
}

void DeviceListWidget::SetColumnWidth(int width) { report_->setColumnWidth(0, width); }

void DeviceListWidget::SetTwoColumnGrid(int width) {
  const int scrollBar = icons_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Room for a scroll bar and 8 spare pixels is taken off before halving. With a width of 200 and
  // a scroll bar of 16, a cell is (200 - 16 - 8) / 2 = 88 wide; a width of 120 would give 48,
  // which is raised to 60.
  icons_->setGridSize(QSize(qMax(60, (width - scrollBar - 8) / 2), 84));
}

QAbstractItemView* DeviceListWidget::activeView() const {
  return style_ == view::kStyleReport ? static_cast<QAbstractItemView*>(report_) : icons_;
}

std::optional<int> DeviceListWidget::HitTest(QPoint point) const {
  const QModelIndex index = activeView()->indexAt(point);
  if (!index.isValid()) return std::nullopt;
  return index.row();
}

// Entry i is the rectangle of item i, in the same viewport coordinates that HitTest takes.
std::vector<QRect> DeviceListWidget::ItemBounds() const {
  std::vector<QRect> bounds;
  for (int i = 0; i < ItemCount(); ++i) bounds.push_back(activeView()->visualRect(model_.index(i, 0)));
  return bounds;
}

bool DeviceListWidget::ShowsMoveCursor(const QMimeData* mime, const QObject* source) const {
  return mime->hasFormat(kDeviceDragMime) && source == this && ItemCount() > 1;
}

QRect DeviceListWidget::ClientRect() const { return activeView()->viewport()->rect(); }

QDrag* DeviceListWidget::MakeDrag(int from) {
  auto* mime = new QMimeData;
  mime->setData(kDeviceDragMime, QByteArray::number(from));
  // Making this widget the drag's source is what lets eventFilter and ShowsMoveCursor recognise
  // the list's own drags.
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->setPixmap(LargeDeviceIcon());
  drag->setHotSpot(QPoint(24, 24));
  // The list takes its own drag as a move, the download tab as a copy: each
  // shows its cursor, and anywhere else the arrow shows, not "no drop".
  drag->setDragCursor(DragCursor(res::kCursorDragInList), Qt::MoveAction);
  drag->setDragCursor(DragCursor(res::kCursorDrop), Qt::CopyAction);
  drag->setDragCursor(DragCursor(0), Qt::IgnoreAction);
  return drag;
}

void DeviceListWidget::StartDrag(int from) { MakeDrag(from)->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction); }

// Returning true keeps an event from the view, false lets the view handle it as well. Events of
// the hidden view pass through untouched.
bool DeviceListWidget::eventFilter(QObject* watched, QEvent* event) {
  QAbstractItemView* view = activeView();
  if (watched == view && event->type() == QEvent::KeyPress) {
    // Modifiers are not looked at, so Shift+Down is reported as plain Down instead of extending
    // the selection.
    if (auto key = NavKeyOf(static_cast<QKeyEvent*>(event)->key())) {
      emit navigationKey(*key);
      return true;
    }
    return false;
  }
  if (watched != view->viewport()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Each press starts afresh; a drag can begin only if the left button went down on an item.
      pressItem_.reset();
      if (me->button() == Qt::LeftButton) {
        pressItem_ = HitTest(me->position().toPoint());
        pressPos_ = me->position().toPoint();
      }
      return false;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      // The distance is the horizontal plus the vertical movement. With a start distance of 10,
      // moving 6 right and 5 down makes 11 and is enough.
      if (pressItem_ && (me->buttons() & Qt::LeftButton) &&
          (me->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        const int from = *pressItem_;
        // Cleared before the drag runs, so later moves of the same press cannot start a second
        // one. A blocked drag uses up the press too.
        pressItem_.reset();
        if (!dragBlocked_) {
          StartDrag(from);
          // The button release ends the drag and does not reach the release case below, so the
          // click is reported here.
          emit clicked();
        }
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      pressItem_.reset();
      // The view updates its selection first; the click is judged after.
      QTimer::singleShot(0, this, [this] { emit clicked(); });
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* de = static_cast<QDragMoveEvent*>(event);
      if (!de->mimeData()->hasFormat(kDeviceDragMime) || de->source() != this) return false;
      if (ShowsMoveCursor(de->mimeData(), de->source())) {
        de->setDropAction(Qt::MoveAction);
        de->accept();
      } else {
        // A single logger has nowhere to move. The event still counts as handled, so the view
        // cannot accept what was refused here.
        de->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* de = static_cast<QDropEvent*>(event);
      if (!de->mimeData()->hasFormat(kDeviceDragMime) || de->source() != this) return false;
      de->setDropAction(Qt::MoveAction);
      de->accept();
      // The text was written by MakeDrag: the source check above admits drags of this widget
      // alone.
      const int from = de->mimeData()->data(kDeviceDragMime).toInt();
      const QPoint point = de->position().toPoint();
      // Handled after the drag has finished, like a posted message.
      QTimer::singleShot(0, this, [this, from, point] { emit dragEndedInList(from, point); });
      return true;
    }
    default:
      return false;
  }
}

}  // namespace aq50::ui
