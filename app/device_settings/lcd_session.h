// The LCD of the selected loggers: the temperature unit it shows, what it
// shows beside CO2, and whether the logger's buttons are locked.
#pragma once

#include <cstdint>
#include <optional>

#include "device_list.h"
#include "settings_send.h"

namespace aq50::device_settings {

// What to send; a part left empty sends each logger the value it holds in
// its cached table, so nothing the user did not choose changes.
struct LcdChoice {
  std::optional<uint8_t> unit;     // table::LcdUnit
  std::optional<uint8_t> display;  // table::LcdDisplay
  std::optional<bool> locked;
};

// A logger's LCD settings as its cached table has them: a unit other than
// °F is °C, a display type the logger does not know is the alternating one,
// and any non-zero lock byte means locked (the lock is written as 15, and a
// logger may report that or 1).
struct LcdState {
  uint8_t unit = 0;
  uint8_t display = 0;
  bool locked = false;
};
LcdState CachedLcd(const DeviceEntry& entry);

class LcdSession : public SendingState {
 public:
  // first: the index of the first selected logger; selected: how many are.
  LcdSession(device::DeviceAccess& access, DeviceList& list, int first, int selected);

  // The dialog's start choices: the one logger's cached settings, or °C,
  // alternating and unlocked with several.
  const LcdState& start() const { return start_; }

  // Sends the three settings to every selected logger in list order, each
  // command regardless of the others; the cache takes each value the logger
  // accepted. A logger that refused one is reported with the code of its
  // first failing command (unit, display, lock).
  SendResult SendQuietly(const LcdChoice& choice);
  // The same, then the report.
  SendResult Send(const LcdChoice& choice);

  bool changed() const { return changed_; }

 private:
  device::DeviceAccess& access_;
  DeviceList& list_;
  int selected_;
  LcdState start_;
  bool changed_ = false;
};

}  // namespace aq50::device_settings
