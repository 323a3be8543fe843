// A device list view without a screen: items mirror the list as the widget's
// would, and every call the detection makes is recorded.
#pragma once

#include <QString>
#include <set>
#include <vector>

#include "device_detection.h"
#include "device_list.h"

namespace aq50::devicelisttest {

class FakeView final : public SelectionModel, public DeviceListObserver {
 public:
  explicit FakeView(const DeviceList& list) : list_(list) {}

  int ItemCount() const override { return static_cast<int>(items.size()); }
  bool IsItemSelected(int item) const override { return selected.count(item) != 0; }
  bool SelectItem(int item) override {
    if (refuseSelection || item < 0 || item >= ItemCount()) return false;
    selected.insert(item);
    return true;
  }

  // Rebuilding the items drops the selection, as in the control.
  void FillDeviceList() override {
    items.clear();
    for (const DeviceEntry& entry : list_) items.push_back(entry.DeviceNameText());
    selected.clear();
    ++fills;
  }
  void ShowDeviceProperties(int index) override { shownIndex = index; }
  void ClearDeviceProperties() override { shownIndex = kPaneClear; }
  void PostRedrawProperty(int index) override { redrawPosts.push_back(index); }

  static constexpr int kPaneClear = -1;

  std::vector<QString> items;
  std::set<int> selected;
  bool refuseSelection = false;
  int fills = 0;
  int shownIndex = kPaneClear;
  std::vector<int> redrawPosts;

 private:
  const DeviceList& list_;
};

}  // namespace aq50::devicelisttest
