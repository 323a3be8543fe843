/*
 * Switches a logger's automatic calibration on or off through a stop, a power cycle and a restart.
 * Send counts the records, asks the user and goes on to SendConfirmed, whose first command reads
 * the settings, stops, unlocks and writes the switch. The power-cycle messages come next, then
 * Restart queues the second command. A shared Sequence carries the old settings, the lock byte and
 * the growing result from one command to the other. Send and SendConfirmed end in Finish, which
 * lowers the sending flag.
 */
#include "auto_calibration_session.h"

#include <array>

#include "KvAq50Com.h"
#include "aq50/le_bytes.h"
#include "aq50/settings_table.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::device_settings {
namespace {

// Pauses the logger needs between the steps of the sequence.
constexpr int kStepPauseMs = 200;
constexpr int kRestartPauseMs = 1000;
// The restart's delay field.
constexpr uint32_t kRestartDelay = 1;
constexpr uint8_t kRestartByte16 = 0;

}  // namespace

// What the sequence's two pieces of device work share: the settings the
// logger had, its button lock, and the outcome so far.
struct AutoCalibrationSession::Sequence {
  std::array<uint8_t, table::kSize> settings{};
  uint8_t lock = 0;
  // Set once the unlock has been sent, whatever the logger answered; it decides whether a relock
  // is due.
  bool unlocked = false;
  AutoCalibrationResult result;
};

namespace {

// Puts the buttons back as they were, whatever failed before: a logger left
// unlocked is a failure too.
void Relock(device::DeviceAccess& access, uint32_t serial, uint8_t lock, AutoCalibrationResult& result) {
  access.Pause(kStepPauseMs);
  const int32_t rc = access.SwitchLockOnce(serial, lock);
  result.lockRestored = rc == KVAQ50_OK;
  // The earliest failure keeps its code: after a failed restart, a failed relock only clears
  // lockRestored. When all else went well the relock's code goes in, so ok() is false.
  if (!result.lockRestored && result.code == KVAQ50_OK) result.code = rc;
}

}  // namespace

AutoCalibrationSession::AutoCalibrationSession(device::DeviceAccess& access, uint32_t serial, Clock clock)
    : access_(access), serial_(serial), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return QDateTime::currentSecsSinceEpoch(); };
}

void AutoCalibrationSession::Open(std::function<void(bool)> done) {
  SetSending(true);
  struct Read {
    int32_t code = KVAQ50_OK;
    int32_t on = 1;
  };
  auto read = std::make_shared<Read>();
  device::DeviceAccess* access = &access_;
  const uint32_t serial = serial_;
  access_.RunCommand([access, serial, read] { read->code = access->GetAutoCalibSetting(serial, &read->on); },
                     &guard_, [this, read, done = std::move(done)](bool ran) {
                       SetSending(false);
                       const bool ok = ran && read->code == KVAQ50_OK;
                       // Any non-zero answer counts as ON, and so does a failed read. Set before
                       // the message and done, so a callback that asks startOn() gets the new
                       // value.
                       startOn_ = ok ? read->on != 0 : true;
                       if (ran && !ok) {
                         access_.ui().ShowMessage(Notice(kTextReadSettingFailed), MessageIcon::Information,
                                                  MessageButtons::Ok);
                       }
                       if (done) done(ok);
                     });
}

Notice AutoCalibrationSession::Question(bool holdsRecords) {
  if (!holdsRecords) return Notice(kTextAutoCalStopQuestion);
  return Notice(kTextRecordsWillBeErased).Then(Notice(kTextAutoCalStopQuestion));
}

void AutoCalibrationSession::Send(bool on, Done done) {
  SetSending(true);
  struct Count {
    int32_t code = KVAQ50_OK;
    uint16_t held = 0;
  };
  auto count = std::make_shared<Count>();
  device::DeviceAccess* access = &access_;
  const uint32_t serial = serial_;
  // Whether the restart is going to erase something the user may want.
  access_.RunCommand([access, serial, count] { count->code = access->GetRecNum(serial, &count->held); }, &guard_,
                     [this, on, count, done = std::move(done)](bool ran) {
                       AutoCalibrationResult result;
                       UserInterface& ui = access_.ui();
                       if (!ran) {
                         result.busy = true;
                         Finish(result, done);
                         return;
                       }
                       // A failed count is treated as if records were there, so the user is warned
                       // needlessly rather than losing records without a word.
                       const bool holdsRecords = count->code != KVAQ50_OK || count->held > 0;
                       // Any answer but Yes ends the send. The sending flag stays up while the
                       // question is open.
                       if (ui.ShowMessage(Question(holdsRecords), MessageIcon::Question,
                                          MessageButtons::YesNoDefaultNo) != MessageAnswer::Yes) {
                         result.declined = true;
                         Finish(result, done);
                         return;
                       }
                       SendConfirmed(on, [this, done](const AutoCalibrationResult& sent) {
                         if (!sent.busy) {
                           access_.ui().ShowMessage(Notice(sent.ok() ? kTextSettingDone : kTextReportHead),
                                                    MessageIcon::Information, MessageButtons::Ok);
                         }
                         if (done) done(sent);
                       });
                     });
}

void AutoCalibrationSession::SendConfirmed(bool on, Done done) {
  SetSending(true);
  auto sequence = std::make_shared<Sequence>();
  device::DeviceAccess* access = &access_;
  const uint32_t serial = serial_;
  // The stop and the switch write. A switch the sensor did not take gets no
  // power cycle: the buttons go back at once.
  const auto stopAndSwitch = [access, serial, on, sequence] {
    Sequence& s = *sequence;
    AutoCalibrationResult& result = s.result;
    // Read before anything is changed: the relock and the restart both depend on this table, so a
    // failure here ends the sequence with the logger untouched.
    result.code = access->GetRecTblOnce(serial, s.settings.data());
    if (result.code != KVAQ50_OK) return;
    s.lock = s.settings[table::kButtonLock];
    access->Pause(kStepPauseMs);
    result.code = access->RecStop(serial);
    result.stopped = result.code == KVAQ50_OK;
    // A logger whose lock byte is 0 gets neither unlock nor relock. A locked one is unlocked even
    // after a failed stop, and the end of this lambda then locks it again.
    if (s.lock != 0) {
      access->Pause(kStepPauseMs);
      access->SwitchLockOnce(serial, 0);
      s.unlocked = true;
    }
    if (result.code == KVAQ50_OK) {
      access->Pause(kStepPauseMs);
      result.code = access->SetAutoCalibSetting(serial, on ? 1 : 0);
      result.switchWritten = result.code == KVAQ50_OK;
    }
    // Once the switch is written, the relock is left to the restart command after the power cycle.
    if (!result.switchWritten && s.unlocked) Relock(*access, serial, s.lock, result);
  };
  access_.RunCommand(stopAndSwitch, &guard_, [this, sequence, done = std::move(done)](bool ran) {
    if (!ran) {
      sequence->result.busy = true;
      Finish(sequence->result, done);
      return;
    }
    if (!sequence->result.switchWritten) {
      Finish(sequence->result, done);
      return;
    }
    UserInterface& ui = access_.ui();
    ui.ShowMessage(Notice(kTextPowerOff), MessageIcon::Information, MessageButtons::Ok);
    ui.ShowMessage(Notice(kTextPowerOn), MessageIcon::Information, MessageButtons::Ok);
    Restart(sequence, done);
  });
}

void AutoCalibrationSession::Restart(std::shared_ptr<Sequence> sequence, Done done) {
  device::DeviceAccess* access = &access_;
  const uint32_t serial = serial_;
  const auto restart = [access, serial, clock = clock_, sequence] {
    Sequence& s = *sequence;
    AutoCalibrationResult& result = s.result;
    access->Pause(kRestartPauseMs);
    // Asked inside the device work and after the pause, so the logger gets the time of the
    // restart, not the time the command was queued.
    const uint64_t now = uint64_t(clock());
    s.settings[table::kStartMode] = table::kStartImmediate;
    const bytes::LeReader t(s.settings);
    const auto& c1 = table::kChannel[0];
    const auto& c2 = table::kChannel[1];
    const auto& c3 = table::kChannel[2];
    // The 64-bit time goes in two halves, low first: 1700000000 seconds gives 1700000000 and 0,
    // and the high half becomes 1 at 4294967296. Integer arguments convert into each other, so a
    // swapped pair could still compile.
    result.code = access->SetRecTblRecStart(
        serial, t.U16(table::kInterval), uint32_t(now & 0xFFFFFFFFu), uint32_t(now >> 32), table::kStartImmediate,
        t.U8(table::kRecordMode), kRestartDelay, t.U8(table::kByte164), kRestartByte16, t.U8(c1.judgement),
        t.U16(c1.upper), t.U16(c1.lower), t.U8(c2.judgement), t.U16(c2.upper), t.U16(c2.lower), t.U8(c3.judgement),
        t.U16(c3.upper), t.U16(c3.lower), t.U8(table::kPowerSaving));
    result.restarted = result.code == KVAQ50_OK;
    // Runs after a failed restart too, since that must not leave the buttons unlocked.
    if (s.unlocked) Relock(*access, serial, s.lock, result);
  };
  access_.RunCommand(restart, &guard_, [this, sequence, done = std::move(done)](bool ran) {
    if (!ran) {
      // Stopped, switched, and possibly unlocked: the user hears that it
      // failed (after the busy message) and can send again.
      sequence->result.code = KVAQ50_ERR_PORT_BUSY;
      // The relock was part of the command that did not run, so the buttons are as the first
      // command left them: only a logger that was locked before is reported as not restored.
      sequence->result.lockRestored = !sequence->unlocked;
    }
    Finish(sequence->result, done);
  });
}

void AutoCalibrationSession::Finish(const AutoCalibrationResult& result, const Done& done) {
  // Lowered before done, so a callback may start the next send without this line clearing that
  // send's flag.
  SetSending(false);
  if (done) done(result);
}

}  // namespace aq50::device_settings
