#include "view_rules.h"

#include <algorithm>

#include "ids.h"

namespace aq50::view {
namespace {

using namespace aq50::res;

// Gaps of the device view, in pixels: the lists start 6 from the left and 8
// from the top; the splitter band runs from the device list's bottom edge down
// to the property list's first row, 4 pixels further, both rows included; the
// property list stops 5 pixels short of the tab frame's client height.
constexpr int kListLeft = 6;
constexpr int kListTop = 8;
constexpr int kSplitterSpan = 4;
constexpr int kPropertyBottomGap = 5;
constexpr int kTabFrameTop = 1;
// A release at the band's middle row (list height + 10) keeps the height.
constexpr int kSplitterReleaseOffset = kListTop + kSplitterSpan / 2;

// Frame positions.
constexpr int kFrameMinHeightToFit = 100;

}  // namespace

int ToggledViewStyle(int style) { return style == kStyleLargeIcons ? kStyleReport : kStyleLargeIcons; }

ViewLayout ComputeViewLayout(int viewWidth, QSize tabClient, int storedHeight) {
  const int w = tabClient.width();
  const int h = tabClient.height();
  const int listWidth = viewWidth - w - kListLeft;

  ViewLayout layout;
  layout.listHeight = WindowPrefs::FitListHeight(storedHeight, h);
  const int L = layout.listHeight;
  layout.tabFrame = QRect(viewWidth - w + 1, kTabFrameTop, w, h);
  layout.deviceList = QRect(kListLeft, kListTop, listWidth, L);
  const int deviceBottom = kListTop + L;                // L + 8, first row below the list
  const int propertyTop = deviceBottom + kSplitterSpan;  // L + 12
  layout.propertyList = QRect(kListLeft, propertyTop, listWidth, h - propertyTop - kPropertyBottomGap);
  // Both corners lie on the band, so right() and bottom() are its last pixels.
  layout.splitter = QRect(QPoint(kListLeft, deviceBottom), QPoint(viewWidth - w, propertyTop));
  return layout;
}

bool OnSplitter(const ViewLayout& layout, QPoint point) {
  // Compared edge by edge: QRect::contains would swap the edges of a band
  // that has no width left (a view narrower than the tab frame).
  const QRect& band = layout.splitter;
  return point.x() >= band.left() && point.x() <= band.right() && point.y() >= band.top() &&
         point.y() <= band.bottom();
}

std::optional<int> SplitterReleaseHeight(int y, int viewClientHeight, int tabClientHeight) {
  const int height = y - kSplitterReleaseOffset;
  if (height <= 0 || height >= viewClientHeight) return std::nullopt;
  return WindowPrefs::FitListHeight(height, tabClientHeight);
}

std::optional<int> ReorderTarget(const ReorderDrop& drop) {
  if (drop.itemCount < 2) return std::nullopt;
  const int last = drop.itemCount - 1;
  const auto unlessFrom = [&](int target) -> std::optional<int> {
    if (target == drop.from) return std::nullopt;
    return target;
  };

  if (drop.hitItem && *drop.hitItem >= 0 && *drop.hitItem <= last) return unlessFrom(*drop.hitItem);
  if (!drop.insideClient) return std::nullopt;
  if (drop.viewStyle == kStyleReport) return unlessFrom(last);

  // Large icons: two columns, even indexes on the left, odd ones on the right.
  const auto& bounds = drop.itemBounds;
  if (bounds.size() < 2) return unlessFrom(last);
  const int boundary = drop.from % 2 == 0 ? bounds[1].left() : bounds[0].x() + bounds[0].width();
  const int firstOfColumn = drop.point.x() < boundary ? 0 : 1;
  const int walkEnd = std::min(drop.itemCount, static_cast<int>(bounds.size()));
  for (int i = firstOfColumn; i < walkEnd; i += 2) {
    const QRect& item = bounds[static_cast<size_t>(i)];
    if (item.y() + item.height() > drop.point.y()) return unlessFrom(i);
  }
  return unlessFrom(last);
}

int NextIndexForKey(NavKey key, int current, int itemCount) {
  if (itemCount <= 0) return -1;
  const int last = itemCount - 1;
  const int from = std::min(current, last);
  int next = from;
  switch (key) {
    case NavKey::End:
      next = last;
      break;
    case NavKey::Home:
      next = 0;
      break;
    case NavKey::Right:
    case NavKey::Down:
      next = std::min(from + 1, last);
      break;
    case NavKey::Left:
    case NavKey::Up:
      next = std::max(from - 1, 0);
      break;
  }
  // A current index below 0 (nothing selected) still lands on an item.
  return std::clamp(next, 0, last);
}

QPoint FramePositionOnClose(QRect window, QSize screen) {
  const QRect r = window.normalized();
  QPoint position = r.topLeft();
  if (r.height() <= kFrameMinHeightToFit) return position;
  // Edges as x + width and y + height: the first pixel past the window.
  if (r.x() + r.width() > screen.width()) position.setX(screen.width() - r.width());
  if (r.y() + r.height() > screen.height()) position.setY(screen.height() - r.height());
  return position;
}

CloseDecision DecideClose(bool downloadRunning, bool scanning) {
  if (downloadRunning) return CloseDecision::RefuseWithMessage;
  if (scanning) return CloseDecision::RefuseSilently;
  return CloseDecision::Accept;
}

int HelpTopicForCommand(int commandId) {
  switch (commandId) {
    case kCmdOpenGraph:
      return kHelpOpenGraph;
    case kCmdShowDownloadTab:
      return kHelpDownloadTab;
    case kCmdShowRecordingTab:
      return kHelpRecordingTab;
    case kCmdCurrentMonitor:
      return kHelpCurrentMonitor;
    case kCmdDeviceNames:
      return kHelpDeviceNames;
    case kCmdAdjustment:
      return kHelpAdjustment;
    case kCmdAppSettings:
      return kHelpAppSettings;
    case kCmdFileNameRule:
      return kHelpFileNameRule;
    case kCmdLargeIcons:
    case kCmdSmallIcons:
    case kCmdToggleViewStyle:
      return kHelpMainWindow;
    case kCmdSearchDevices:
      return kHelpSearchDevices;
    case kCmdLcdSettings:
      return kHelpLcdSettings;
    case kCmdAutoCalibration:
      return kHelpAutoCalibration;
    case kCmdAirPressure:
      return kHelpAirPressure;
    default:
      return kHelpDefault;
  }
}

int HelpTopicForDialog(int dialogId) {
  switch (dialogId) {
    case kDlgDownloadTab:
      return kHelpDownloadTab;
    case kDlgRecordingTab:
      return kHelpRecordingTab;
    case kDlgCurrentMonitor:
    case kDlgMonitorSettings:
      return kHelpCurrentMonitor;
    case kDlgDeviceNames:
      return kHelpDeviceNames;
    case kDlgAdjustment:
      return kHelpAdjustment;
    case kDlgAppSettings:
      return kHelpAppSettings;
    case kDlgFileNameRule:
    case kDlgDownloadDetail:
      return kHelpFileNameRule;
    case kMainWindowHelpId:
      return kHelpMainWindow;
    case kDlgLcdSettings:
      return kHelpLcdSettings;
    case kDlgAutoCalibration:
      return kHelpAutoCalibration;
    case kDlgAirPressure:
      return kHelpAirPressure;
    case kDlgLimits:
      return kHelpLimits;
    default:
      return kHelpDefault;
  }
}

}  // namespace aq50::view
