// The rules of the main window that do not need a screen: the geometry of the
// device view (device list above the property list, the tab frame at the right
// edge, the splitter between the two lists), where a dragged logger lands in
// the list, which item the arrow keys move to, the window position stored on
// close, the close rules and the help topics. Stored values are repaired where
// they are read (WindowPrefs).
// The widgets measure and draw; these functions decide.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

#include "window_prefs.h"

namespace aq50::view {

// ---------------------------------------------------------------------------
// View styles of the device list and the tab shown at start.

// The values "AQListViewStyle" stores.
inline constexpr int kStyleLargeIcons = WindowPrefs::kStyleLargeIcons;
inline constexpr int kStyleReport = WindowPrefs::kStyleReport;

// The toolbar's switch: 0 becomes 3, anything else becomes 0.
int ToggledViewStyle(int style);

// ---------------------------------------------------------------------------
// Layout of the device view.

struct ViewLayout {
  int listHeight = 0;   // the device list's height after the limits
  QRect tabFrame;       // x = W - w + 1, y = 1, size w x h
  QRect deviceList;     // x = 6, y = 8, width W - w - 6, height L
  QRect propertyList;   // x = 6, y = L + 12, width W - w - 6, height h - L - 17
  QRect splitter;       // x 6 .. W - w, y L + 8 .. L + 12 (both ends inside)
};

// W is the view's client width, tabClient the tab frame's client size (w x h),
// storedHeight the "KokiListHeight" value, fitted as WindowPrefs::FitListHeight.
ViewLayout ComputeViewLayout(int viewWidth, QSize tabClient, int storedHeight);

// True when the point lies on the splitter band.
bool OnSplitter(const ViewLayout& layout, QPoint point);

// The new list height when the splitter is released at y: y - 10, but only
// when y - 10 lies strictly inside the view's client height (0 < y - 10 <
// viewClientHeight); then fitted as WindowPrefs::FitListHeight. nullopt:
// nothing changes.
std::optional<int> SplitterReleaseHeight(int y, int viewClientHeight, int tabClientHeight);

// ---------------------------------------------------------------------------
// Reorder by drag inside the device list.

struct ReorderDrop {
  int from = 0;                  // index of the dragged item
  int itemCount = 0;             // items listed
  QPoint point;                  // drop point, list client coordinates
  std::optional<int> hitItem;    // the item under the point, if any
  bool insideClient = true;      // the point lies in the list's client area
  int viewStyle = kStyleLargeIcons;
  // Bounds of every item, in index order (only items 0 and 1 and the bottoms
  // of the others are used, and only in the large-icon view).
  std::vector<QRect> itemBounds;
};

// Where the dragged item goes, or nullopt when nothing moves:
// - fewer than 2 items: nothing;
// - on an item: that item's index, unless it is `from`;
// - outside the client area: nothing;
// - report view: the last index, when it is at least 1 and not `from`;
// - large-icon view (two columns, even and odd indexes): the column boundary
//   is the left edge of item 1 when `from` is even, the right edge of item 0
//   when `from` is odd; x left of it walks 0, 2, 4 ..., else 1, 3, 5 ...; the
//   first item of the walk whose bottom edge lies below y is the target (the
//   last index when none is); nothing when that is `from`.
std::optional<int> ReorderTarget(const ReorderDrop& drop);

// ---------------------------------------------------------------------------
// Arrow keys on the device list.

enum class NavKey { End, Home, Left, Up, Right, Down };

// The item the key moves to from the current index: End the last, Home 0,
// Right/Down +1 (at most the last), Left/Up -1 (at least 0). -1 when the list
// is empty.
int NextIndexForKey(NavKey key, int current, int itemCount);

// ---------------------------------------------------------------------------
// The main window's position.

// The position stored when the window closes: the rectangle's corners are
// ordered first; when it is taller than 100 pixels and sticks out of the
// screen, it is moved so its right edge lands on the screen's right edge and
// its bottom on the screen's bottom (only the axes that stick out move). The
// top-left corner of the result.
QPoint FramePositionOnClose(QRect window, QSize screen);

// ---------------------------------------------------------------------------
// Closing the main window.

enum class CloseDecision {
  Accept,
  RefuseWithMessage,  // a download runs: kTextCannotExit, information icon
  RefuseSilently,     // a device poll runs: the next close request works
};
CloseDecision DecideClose(bool downloadRunning, bool scanning);

// ---------------------------------------------------------------------------
// Help topics.

// The dialog id of the main window for help requests.
inline constexpr int kMainWindowHelpId = 128;

// The topic for a command id as received (F1 on a menu item, the help mode on
// a toolbar button); 0 for anything else.
int HelpTopicForCommand(int commandId);
// The topic for a dialog id (128 for the main window); 0 for anything else.
int HelpTopicForDialog(int dialogId);

}  // namespace aq50::view
