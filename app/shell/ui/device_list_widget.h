// The device list control: the listed loggers as large icons or
// as a report with one column "機器名称", one item per logger in list order.
// Both presentations share one model and one selection, so switching styles
// keeps the selection. The control reports clicks, the navigation keys, the
// context menu request on an item and the end of a drag inside the list; the
// device view decides what they mean.
#pragma once

#include <QIcon>
#include <QListView>
#include <QMimeData>
#include <QPoint>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <optional>

#include "view_rules.h"

class QDrag;

namespace aq50::ui {

// The MIME type of a logger dragged out of the device list; the data is the
// dragged item's index as decimal text.
inline constexpr char kDeviceDragMime[] = "application/x-aq50-device-index";

class DeviceListWidget : public QStackedWidget {
  Q_OBJECT

 public:
  explicit DeviceListWidget(QWidget* parent = nullptr);

  // Rebuilds the items: one per name, in order, nothing selected.
  void Fill(const QStringList& names);
  int ItemCount() const;
  bool IsItemSelected(int item) const;
  // Selects the item alone and makes it the current one; false when there is
  // no such item.
  bool SelectItem(int item);
  QList<int> SelectedItems() const;

  // 0 = large icons, 3 = report view.
  void SetViewStyle(int style);
  int viewStyle() const { return style_; }
  void SetColumnWidth(int width);
  // Sizes the icon grid so that two columns of icons fit the width.
  void SetTwoColumnGrid(int width);

  // The item at a point of the list's client area, if any.
  std::optional<int> HitTest(QPoint point) const;
  // Bounds of every item in the client area's coordinates.
  std::vector<QRect> ItemBounds() const;
  // The client area (the visible view's viewport) in its own coordinates.
  QRect ClientRect() const;
  // The visible view, for tests and drags.
  QAbstractItemView* activeView() const;

  // Whether a drag over the list shows the move cursor (and may be dropped
  // there): only this list's own logger icons, and only when there is more
  // than one logger to reorder. Otherwise the drag shows that nothing can be
  // dropped, and a release inside the list does nothing.
  bool ShowsMoveCursor(const QMimeData* mime, const QObject* source) const;

  // The drag of item `from`, as a drag out of the list starts it: the
  // logger's picture, and the cursor inside the list, over the download tab
  // and elsewhere.
  QDrag* MakeDrag(int from);

  // While set, drags out of the list do not start (a download runs).
  void SetDragBlocked(bool blocked) { dragBlocked_ = blocked; }
  bool dragBlocked() const { return dragBlocked_; }

 signals:
  // A click, double click, right click or right double click on the list.
  void clicked();
  void navigationKey(aq50::view::NavKey key);
  // A context menu request on an item, at this global position.
  void contextMenuOnItem(QPoint globalPos);
  // A drag that started on item `from` ended inside the list at `point`
  // (client coordinates).
  void dragEndedInList(int from, QPoint point);
  // The items were rebuilt or the selection changed.
  void itemsOrSelectionChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartDrag(int from);

  QStandardItemModel model_;
  // Drawn once: a fresh picture for every refill would give every list
  // entry's icon new cache keys, and the pixmap cache would fill with the
  // same logger drawn again and again.
  QIcon deviceIcon_;
  QListView* icons_;
  QTreeView* report_;
  int style_ = view::kStyleLargeIcons;
  std::optional<int> pressItem_;
  QPoint pressPos_;
  bool dragBlocked_ = false;
};

}  // namespace aq50::ui
