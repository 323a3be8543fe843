// Automatic calibration of one logger's CO2 sensor. The sensor takes the
// switch only while the logger does not record, so the send stops the
// recording, unlocks the buttons, writes the switch, has the user cycle the
// power, starts recording again with the settings the logger had and puts
// the button lock back as it was.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>

#include "device_access.h"
#include "settings_send.h"

namespace aq50::device_settings {

struct AutoCalibrationResult {
  bool declined = false;  // the user did not confirm: nothing was sent
  bool busy = false;      // the device lock could not be had: nothing was sent
  // The result of the last of read, stop, switch write and restart that ran,
  // or the failed lock restore when everything before it succeeded.
  int32_t code = 0;
  bool switchWritten = false;  // the sensor took the switch
  bool restarted = false;      // the logger records again
  bool lockRestored = true;    // false: the buttons were left unlocked

  bool ok() const { return !declined && !busy && code == 0; }
};

class AutoCalibrationSession : public SendingState {
 public:
  // The current time in seconds since 1970; the restart starts from it.
  using Clock = std::function<qint64()>;

  AutoCalibrationSession(device::DeviceAccess& access, uint32_t serial, Clock clock = {});

  // Reads the switch as the dialog opens. On failure shows
  // "設定の取得に失敗しました。" and the dialog starts with ON.
  bool Open();
  bool startOn() const { return startOn_; }

  // Asks first (No is the default; when the logger holds records the
  // question says that the restart erases them), then runs the sequence and
  // shows its outcome.
  AutoCalibrationResult Send(bool on);
  // The sequence without the question and the outcome message, for a caller
  // that asked already. The power-cycle instructions are still shown.
  AutoCalibrationResult SendConfirmed(bool on);

  // The question Send asks; holdsRecords adds the note on erased records.
  static Notice Question(bool holdsRecords);

 private:
  device::DeviceAccess& access_;
  uint32_t serial_;
  Clock clock_;
  bool startOn_ = true;
};

}  // namespace aq50::device_settings
