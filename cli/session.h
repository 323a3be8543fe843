// What every command that talks to loggers shares: the terminal's user
// interface, the device access layer with its lock, and the device list
// filled by the core's own detection, exactly as the main program fills it.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device_access.h"
#include "device_detection.h"
#include "device_list.h"
#include "terminal_ui.h"

namespace aq50::cli {

// A logger ID typed by the user: 1 to 8 hexadecimal digits, with or without
// "0x", in either case. nullopt for anything else.
std::optional<uint32_t> ParseLoggerId(const std::string& text);

class Session final : private SelectionModel, private DeviceListObserver {
 public:
  explicit Session(bool verbose);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  TerminalUi& ui() { return ui_; }
  device::DeviceAccess& access() { return access_; }
  DeviceList& list() { return list_; }

  // A full search of the connected loggers through the core's detection: the
  // list then holds every AQ-50 that answered, with its settings table,
  // battery voltage and save folder.
  void FindLoggers();

  // The loggers a command acts on, as indexes into the list: the given IDs,
  // every logger with `all`, or, with neither, the one logger connected. On
  // a wrong choice prints why and returns nullopt with exitCode set.
  std::optional<std::vector<size_t>> Choose(const std::vector<std::string>& ids, bool all, int& exitCode);

 private:
  // The detection's view: nothing to draw, every selection accepted.
  int ItemCount() const override { return static_cast<int>(list_.size()); }
  bool IsItemSelected(int item) const override { return list_[static_cast<size_t>(item)].selected != 0; }
  bool SelectItem(int item) override { return item >= 0 && item < ItemCount(); }
  void FillDeviceList() override {}
  void ShowDeviceProperties(int index) override { (void)index; }
  void ClearDeviceProperties() override {}
  void PostRedrawProperty(int index) override { (void)index; }

  TerminalUi ui_;
  device::DeviceAccess access_;
  DeviceList list_;
  DeviceDetection detection_;
};

}  // namespace aq50::cli
