/*
 * Looks up, removes and reorders the listed loggers, and copies the control's selection into them.
 * Lookups by serial go through one linear search, IndexOf, which returns the first match. The
 * selection query pairs control item k with entry k, so the list and the control must keep the
 * same order.
 */
#include "device_list.h"

namespace aq50 {

std::optional<size_t> DeviceList::IndexOf(uint32_t serial) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].serial == serial) return i;
  }
  return std::nullopt;
}

DeviceEntry* DeviceList::Find(uint32_t serial) {
  const auto index = IndexOf(serial);
  return index ? &entries_[*index] : nullptr;
}

const DeviceEntry* DeviceList::Find(uint32_t serial) const {
  const auto index = IndexOf(serial);
  return index ? &entries_[*index] : nullptr;
}

QByteArray DeviceList::DeviceNameOf(uint32_t serial) const {
  const DeviceEntry* entry = Find(serial);
  return entry ? entry->DeviceNameBytes() : QByteArray();
}

bool DeviceList::RemoveAt(size_t index) {
  if (index >= entries_.size()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool DeviceList::Move(size_t from, size_t to) {
  if (from >= entries_.size() || to >= entries_.size()) return false;
  if (from == to) return true;
  // Copied out first, because erasing destroys the element and shifts those behind it.
  const DeviceEntry moved = entries_[from];
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(from));
  // The target index counts in the shortened list: moving A from 0 to 2 in A B C D leaves B C D,
  // then gives B C A D.
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(to), moved);
  return true;
}

Selection SelectionQuery(DeviceList& list, SelectionModel& model, bool autoSelect,
                         const std::function<void(int index)>& redrawProperty) {
  const int items = model.ItemCount();
  // One past any insertion position, so with 3 items "none" is 4 and can't be taken for an item.
  const int none = items + 1;
  Selection result{0, none};
  for (int k = 0; k < items; ++k) {
    const bool selected = model.IsItemSelected(k);
    // The control may hold more items than the list; such an item still counts as selected but has
    // no entry to flag.
    if (static_cast<size_t>(k) < list.size()) list[static_cast<size_t>(k)].selected = selected ? 1 : 0;
    if (!selected) continue;
    if (result.count == 0) result.firstIndex = k;
    ++result.count;
  }
  if (autoSelect && result.count == 0 && items == 1 && list.size() == 1) {
    if (!model.SelectItem(0)) return result;
    list[0].selected = 1;
    result.firstIndex = 0;
    result.count = 1;
    if (redrawProperty) redrawProperty(0);
  }
  return result;
}

}  // namespace aq50
