/*
 * Repairs stored window values against fixed choices or the extent at hand, and maps a list and
 * column number to the key holding that width. The column functions share one lookup, so they
 * agree on which columns exist.
 */
#include "window_prefs.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace aq50 {
namespace {

// A window whose corner lies closer than this to the desktop's far edge is
// put back at kFrameFallback.
constexpr int kFrameVisibleMargin = 30;
constexpr int kFrameFallback = 16;

std::span<const WindowPrefs::Key<WindowPrefs::Int32>> ColumnKeys(WindowPrefs::Columns columns) {
  switch (columns) {
    case WindowPrefs::Columns::Folder:
      return WindowPrefs::kFolderColumns;
    case WindowPrefs::Columns::Device:
      return WindowPrefs::kDeviceColumns;
    case WindowPrefs::Columns::Property:
      return WindowPrefs::kPropertyColumns;
  }
  // Reached only by a value outside the enumeration, which then counts as a list without columns.
  return {};
}

// Columns count from 1. The lower bound is tested first because the cast would turn a negative
// number into a huge one.
const WindowPrefs::Key<WindowPrefs::Int32>* ColumnKey(WindowPrefs::Columns columns, int column) {
  const auto keys = ColumnKeys(columns);
  if (column < 1 || static_cast<size_t>(column) > keys.size()) return nullptr;
  return &keys[static_cast<size_t>(column - 1)];
}

}  // namespace

qint32 WindowPrefs::RepairListViewStyle(qint32 stored, int) {
  return stored == kStyleLargeIcons || stored == kStyleReport ? stored : kStyleLargeIcons;
}

qint32 WindowPrefs::RepairActiveTab(qint32 stored, int) { return stored >= 0 && stored <= kLastTab ? stored : 0; }

// With an extent of 1920, 1890 is kept and 1891 becomes 16. The real extent must be passed: with
// 0, every stored value becomes 16.
qint32 WindowPrefs::RepairFrameCoordinate(qint32 stored, int desktopExtent) {
  return stored < 0 || stored > desktopExtent - kFrameVisibleMargin ? kFrameFallback : stored;
}

qint32 WindowPrefs::FitListHeight(qint32 stored, int tabFrameHeight) {
  // The upper limit is applied last and wins when the frame is shorter than twice kMinListHeight;
  // std::clamp would be undefined with its limits crossed like that.
  return std::min(std::max(stored, kMinListHeight), tabFrameHeight - kMinListHeight);
}

int WindowPrefs::columnCount(Columns columns) { return static_cast<int>(ColumnKeys(columns).size()); }

qint32 WindowPrefs::columnWidth(Columns columns, int column) {
  const auto* key = ColumnKey(columns, column);
  return key != nullptr ? key->Get() : 0;
}

// A column number outside the list is ignored, just as columnWidth reads it as 0.
void WindowPrefs::setColumnWidth(Columns columns, int column, qint32 width) {
  if (const auto* key = ColumnKey(columns, column)) key->Set(width);
}

}  // namespace aq50
