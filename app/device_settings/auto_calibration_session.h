// Automatic calibration of one logger's CO2 sensor. The sensor takes the
// switch only while the logger does not record, so the send stops the
// recording, unlocks the buttons, writes the switch, has the user cycle the
// power, starts recording again with the settings the logger had and puts
// the button lock back as it was.
//
// Each exchange is one piece of device work (DeviceAccess::RunCommand): the
// read as the dialog opens, the record count before the question, the stop
// with the switch write, and after the user's power cycle the restart with
// the relock. With the device worker they run there and the outcome comes
// back through the event loop; without it (aq50ctl) every call below has
// finished, its callback included, when it returns.
#pragma once

#include <QDateTime>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include "device_access.h"
#include "settings_send.h"

namespace aq50::device_settings {

struct AutoCalibrationResult {
  bool declined = false;  // the user did not confirm: nothing was sent
  bool busy = false;      // the device stayed busy: nothing was sent
  // The result of the last of read, stop, switch write and restart that ran,
  // or the failed lock restore when everything before it succeeded. A
  // restart that could not start because the device stayed busy is
  // KVAQ50_ERR_PORT_BUSY.
  int32_t code = 0;
  bool stopped = false;        // the recording was stopped (the records are kept until the restart)
  bool switchWritten = false;  // the sensor took the switch
  bool restarted = false;      // the logger records again
  bool lockRestored = true;    // false: the buttons were left unlocked

  bool ok() const { return !declined && !busy && code == 0; }
};

class AutoCalibrationSession : public SendingState {
 public:
  // The current time in seconds since 1970; the restart starts from it. It
  // is asked on the thread the device work runs on.
  using Clock = std::function<qint64()>;
  using Done = std::function<void(const AutoCalibrationResult&)>;

  AutoCalibrationSession(device::DeviceAccess& access, uint32_t serial, Clock clock = {});

  // Reads the switch as the dialog opens. On failure shows
  // "設定の取得に失敗しました。" and the dialog starts with ON; `done` hears
  // whether the read succeeded.
  void Open(std::function<void(bool read)> done = {});
  bool startOn() const { return startOn_; }

  // Asks first (No is the default; when the logger holds records the
  // question says that the restart erases them), then runs the sequence and
  // shows its outcome.
  void Send(bool on, Done done = {});
  // The sequence without the question and the outcome message, for a caller
  // that asked already. The power-cycle instructions are still shown.
  void SendConfirmed(bool on, Done done);

  // The question Send asks; holdsRecords adds the note on erased records.
  static Notice Question(bool holdsRecords);

 private:
  struct Sequence;

  // After the power cycle: the restart and the relock.
  void Restart(std::shared_ptr<Sequence> sequence, Done done);
  void Finish(const AutoCalibrationResult& result, const Done& done);

  device::DeviceAccess& access_;
  uint32_t serial_;
  Clock clock_;
  bool startOn_ = true;
  // The receiver of this session's device work: an outcome that comes back
  // after the session has gone is dropped.
  QObject guard_;
};

}  // namespace aq50::device_settings
