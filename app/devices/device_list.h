// The identified loggers in the order of the device list's items, and the
// selection query every command that acts on the selected loggers goes
// through.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "device_entry.h"

namespace aq50 {

// Position in the list = index of the item in the device list control. New
// loggers are appended at the end; the user reorders by dragging; only a full
// search rebuilds the list from scratch.
class DeviceList {
 public:
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  DeviceEntry& operator[](size_t index) { return entries_[index]; }
  const DeviceEntry& operator[](size_t index) const { return entries_[index]; }
  std::vector<DeviceEntry>::iterator begin() { return entries_.begin(); }
  std::vector<DeviceEntry>::iterator end() { return entries_.end(); }
  std::vector<DeviceEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<DeviceEntry>::const_iterator end() const { return entries_.end(); }

  std::optional<size_t> IndexOf(uint32_t serial) const;
  DeviceEntry* Find(uint32_t serial);
  const DeviceEntry* Find(uint32_t serial) const;
  // The logger name of a listed logger; empty when the serial is not listed.
  QByteArray DeviceNameOf(uint32_t serial) const;

  void Append(const DeviceEntry& entry) { entries_.push_back(entry); }
  // False when there is no such index.
  bool RemoveAt(size_t index);
  // Takes the entry out of `from` and inserts it so that it ends at index `to`
  // of the list. False (and nothing moved) when either index is out of range.
  bool Move(size_t from, size_t to);
  void Clear() { entries_.clear(); }

 private:
  std::vector<DeviceEntry> entries_;
};

// The selection state of the device list control, as the selection query
// sees it. The widget implements it; tests use a plain one.
class SelectionModel {
 public:
  virtual ~SelectionModel() = default;
  virtual int ItemCount() const = 0;
  virtual bool IsItemSelected(int item) const = 0;
  // Selects the item; false when the control refuses.
  virtual bool SelectItem(int item) = 0;
};

struct Selection {
  int count = 0;       // selected loggers
  int firstIndex = 0;  // first selected item; item count + 1 when none is
};

// Asks the control which items are selected and stores the answer in each
// entry's `selected` flag. With autoSelect, when nothing is selected and
// exactly one logger is listed, that logger is selected and counted, and
// redrawProperty(0) asks the view (later, from its event loop) to refill the
// list and show the logger in the property pane.
Selection SelectionQuery(DeviceList& list, SelectionModel& model, bool autoSelect,
                         const std::function<void(int index)>& redrawProperty);

}  // namespace aq50
