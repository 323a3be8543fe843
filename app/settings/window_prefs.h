// The main window's layout: its position and size, the device list's height and view
// style, the tab shown at start, and the column widths of the three lists
// ("FolderColumn": the file name dialog's save folder list, "AqColumn": the
// device list in report view, "PropColumn": the property list).
#pragma once

#include <QPoint>
#include <QSize>

#include "setting_key.h"

namespace aq50 {

class WindowPrefs {
 public:
  // Device list view styles: large icons and the report view.
  static constexpr int kStyleLargeIcons = 0;
  static constexpr int kStyleReport = 3;
  // The tabs of the tab frame: download and recording start.
  static constexpr int kLastTab = 1;
  // The device list keeps at least this height, and leaves the property list
  // at least this much of the tab frame's height.
  static constexpr int kMinListHeight = 50;

  // Repairs of stored values.
  // "AQListViewStyle": 0 and 3 stay, anything else is large icons.
  static qint32 RepairListViewStyle(qint32 stored, int = 0);
  // "ActiveTab": 0 and 1 stay, anything else (also a negative value, which
  // only an edited store holds) is the download tab.
  static qint32 RepairActiveTab(qint32 stored, int = 0);
  // "frameX" / "frameY": below 0 or beyond the desktop's extent - 30 is 16.
  static qint32 RepairFrameCoordinate(qint32 stored, int desktopExtent);
  // "KokiListHeight": at least kMinListHeight, then at most the tab frame's
  // client height - kMinListHeight (that second limit wins when they cross).
  static qint32 FitListHeight(qint32 stored, int tabFrameHeight);

  template <typename Kind>
  using Key = settings::Key<Kind>;
  using Int32 = settings::Int32;

  static constexpr Key<Int32> kFrameX{"position", "frameX", 32, RepairFrameCoordinate};
  static constexpr Key<Int32> kFrameY{"position", "frameY", 32, RepairFrameCoordinate};
  // The main window's size in device-independent pixels; 0 (never stored) or
  // a size below the window's minimum: the size its contents ask for.
  static constexpr Key<Int32> kFrameWidth{"position", "frameWidth", 0};
  static constexpr Key<Int32> kFrameHeight{"position", "frameHeight", 0};
  static constexpr Key<Int32> kListHeight{"position", "KokiListHeight", 165, FitListHeight};
  static constexpr Key<Int32> kListViewStyle{"Settings", "AQListViewStyle", kStyleLargeIcons, RepairListViewStyle};
  static constexpr Key<Int32> kActiveTab{"Settings", "ActiveTab", 0, RepairActiveTab};

  // Column widths in pixels, entry "cw%02d" of the 1-based column.
  static constexpr Key<Int32> kFolderColumns[] = {
      {"FolderColumn", "cw01", 68}, {"FolderColumn", "cw02", 224}, {"FolderColumn", "cw03", 64}};
  static constexpr Key<Int32> kDeviceColumns[] = {{"AqColumn", "cw01", 216}};
  static constexpr Key<Int32> kPropertyColumns[] = {{"PropColumn", "cw01", 110}, {"PropColumn", "cw02", 140}};
  enum class Columns { Folder, Device, Property };

  // The stored position, each coordinate repaired against the desktop's
  // client size.
  static QPoint framePosition(QSize desktop) {
    return {kFrameX.Get(desktop.width()), kFrameY.Get(desktop.height())};
  }
  static void setFramePosition(QPoint position) {
    kFrameX.Set(position.x());
    kFrameY.Set(position.y());
  }
  // The stored window size; an empty size when none is stored.
  static QSize frameSize() { return {kFrameWidth.Get(), kFrameHeight.Get()}; }
  static void setFrameSize(QSize size) {
    kFrameWidth.Set(size.width());
    kFrameHeight.Set(size.height());
  }
  // The stored device list height fitted to the tab frame's client height.
  static qint32 deviceListHeight(int tabFrameHeight) { return kListHeight.Get(tabFrameHeight); }
  static void setDeviceListHeight(qint32 height) { kListHeight.Set(height); }
  // Repaired: kStyleLargeIcons or kStyleReport.
  static qint32 listViewStyle() { return kListViewStyle.Get(); }
  static void setListViewStyle(qint32 style) { kListViewStyle.Set(style); }
  // Repaired: 0 … kLastTab.
  static qint32 activeTab() { return kActiveTab.Get(); }
  static void setActiveTab(qint32 tab) { kActiveTab.Set(tab); }

  // The number of columns of a list, and the width of its 1-based column; 0
  // for a column the list does not have (whose width is never stored).
  static int columnCount(Columns columns);
  static qint32 columnWidth(Columns columns, int column);
  static void setColumnWidth(Columns columns, int column, qint32 width);
};

}  // namespace aq50
