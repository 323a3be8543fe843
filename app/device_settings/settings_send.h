// What the device-settings sends share: the outcome of a send to one or more
// loggers, the messages that report it, and the sending flag a dialog shows
// by greying its buttons.
#pragma once

#include <functional>

#include "device_access.h"

namespace aq50::device_settings {

struct SendResult {
  bool busy = false;          // the device lock could not be had: nothing was sent
  int counted = 0;            // loggers that took every command
  device::ErrorReport failures;  // loggers that refused one, with the first failing code

  bool ok() const { return !busy && failures.empty(); }
};

// The report of a send to the selected loggers: the error report when any
// failed; otherwise "送信が終了しました。" when one or more took the settings,
// then the note on loggers that left the list when fewer than expected did.
// A busy send has shown the busy message already and shows nothing here.
void ShowSendResult(device::DeviceAccess& access, const SendResult& result, int expected);

// A settings sequence in progress: its dialog greys the buttons that could
// start another one or close it.
class SendingState {
 public:
  bool sending() const { return sending_; }
  // Called whenever sending() changes.
  void SetStateListener(std::function<void()> listener) { listener_ = std::move(listener); }

 protected:
  void SetSending(bool sending) {
    if (sending_ == sending) return;
    sending_ = sending;
    if (listener_) listener_();
  }

  // Sets the flag for the lifetime of a scope.
  class Scope {
   public:
    explicit Scope(SendingState& state) : state_(state) { state_.SetSending(true); }
    ~Scope() { state_.SetSending(false); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    SendingState& state_;
  };

 private:
  bool sending_ = false;
  std::function<void()> listener_;
};

}  // namespace aq50::device_settings
