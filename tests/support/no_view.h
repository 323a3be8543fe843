// The device list's view reduced to what the detection needs, for tests that
// drive a workflow without a screen: no items, nothing shown.
#pragma once

#include "device_detection.h"
#include "device_list.h"

namespace aq50::test {

class NoView final : public SelectionModel, public DeviceListObserver {
 public:
  int ItemCount() const override { return 0; }
  bool IsItemSelected(int) const override { return false; }
  bool SelectItem(int) override { return true; }
  void FillDeviceList() override {}
  void ShowDeviceProperties(int) override {}
  void ClearDeviceProperties() override {}
  void PostRedrawProperty(int) override {}
};

}  // namespace aq50::test
