// The LCD of the selected loggers: the temperature unit it shows, what it
// shows beside CO2, and whether the logger's buttons are locked.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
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

// The send is prepared on the calling thread (each selected logger with the
// values it is to get), its link calls go to the device queue as one
// command, and its finish (the cache, the sending flag, the report) runs on
// the calling thread again. With the window's core the link calls run on the
// device worker and the finish comes later, from the event loop; without the
// worker it has run when the call returns. An outcome that arrives after the
// session is gone is dropped.
class LcdSession : public SendingState {
 public:
  // How a caller hears that a send is over.
  using Done = std::function<void(const SendResult&)>;

  // first: the index of the first selected logger; selected: how many are.
  LcdSession(device::DeviceAccess& access, DeviceList& list, int first, int selected);

  // The dialog's start choices: the one logger's cached settings, or °C,
  // alternating and unlocked with several.
  const LcdState& start() const { return start_; }

  // Sends the three settings to every selected logger in list order, each
  // command regardless of the others; the cache takes each value the logger
  // accepted. A logger that refused one is reported with the code of its
  // first failing command (unit, display, lock).
  void SendQuietly(const LcdChoice& choice, Done done);
  // The same, then the report, then `done`.
  void Send(const LcdChoice& choice, Done done = {});

  bool changed() const { return changed_; }

 private:
  device::DeviceAccess& access_;
  DeviceList& list_;
  int selected_;
  LcdState start_;
  bool changed_ = false;
  // The receiver of the queue's outcomes: gone with the session.
  QObject guard_;
};

}  // namespace aq50::device_settings
