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

AutoCalibrationSession::AutoCalibrationSession(device::DeviceAccess& access, uint32_t serial, Clock clock)
    : access_(access), serial_(serial), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return QDateTime::currentSecsSinceEpoch(); };
}

bool AutoCalibrationSession::Open() {
  Scope sending(*this);
  if (!access_.AcquireForCommand()) return false;
  int32_t on = 1;
  int32_t rc = KVAQ50_OK;
  {
    HeldLock held(access_);
    rc = access_.GetAutoCalibSetting(serial_, &on);
  }
  if (rc != KVAQ50_OK) {
    startOn_ = true;
    access_.ui().ShowMessage(Notice(kTextReadSettingFailed), MessageIcon::Information, MessageButtons::Ok);
    return false;
  }
  startOn_ = on != 0;
  return true;
}

Notice AutoCalibrationSession::Question(bool holdsRecords) {
  if (!holdsRecords) return Notice(kTextAutoCalStopQuestion);
  return Notice(kTextRecordsWillBeErased).Then(Notice(kTextAutoCalStopQuestion));
}

AutoCalibrationResult AutoCalibrationSession::Send(bool on) {
  AutoCalibrationResult result;
  UserInterface& ui = access_.ui();
  {
    Scope sending(*this);
    if (!access_.AcquireForCommand()) {
      result.busy = true;
      return result;
    }
    // Whether the restart is going to erase something the user may want.
    uint16_t held = 0;
    const int32_t rc = access_.GetRecNum(serial_, &held);
    access_.lock().Release();
    const bool holdsRecords = rc != KVAQ50_OK || held > 0;
    if (ui.ShowMessage(Question(holdsRecords), MessageIcon::Question, MessageButtons::YesNoDefaultNo) !=
        MessageAnswer::Yes) {
      result.declined = true;
      return result;
    }
  }
  result = SendConfirmed(on);
  if (result.busy) return result;
  ui.ShowMessage(Notice(result.ok() ? kTextSettingDone : kTextReportHead), MessageIcon::Information,
                 MessageButtons::Ok);
  return result;
}

AutoCalibrationResult AutoCalibrationSession::SendConfirmed(bool on) {
  Scope sending(*this);
  AutoCalibrationResult result;
  if (!access_.AcquireForCommand()) {
    result.busy = true;
    return result;
  }
  HeldLock held(access_);
  UserInterface& ui = access_.ui();
  std::array<uint8_t, table::kSize> settings{};
  result.code = access_.GetRecTblOnce(serial_, settings.data());
  if (result.code != KVAQ50_OK) return result;
  const uint8_t lock = settings[table::kButtonLock];
  bool unlocked = false;

  access_.Pause(kStepPauseMs);
  result.code = access_.RecStop(serial_);
  if (lock != 0) {
    access_.Pause(kStepPauseMs);
    access_.SwitchLockOnce(serial_, 0);
    unlocked = true;
  }
  if (result.code == KVAQ50_OK) {
    access_.Pause(kStepPauseMs);
    result.code = access_.SetAutoCalibSetting(serial_, on ? 1 : 0);
    result.switchWritten = result.code == KVAQ50_OK;
  }
  if (result.switchWritten) {
    ui.ShowMessage(Notice(kTextPowerOff), MessageIcon::Information, MessageButtons::Ok);
    ui.ShowMessage(Notice(kTextPowerOn), MessageIcon::Information, MessageButtons::Ok);
    access_.Pause(kRestartPauseMs);
    const uint64_t now = uint64_t(clock_());
    settings[table::kStartMode] = table::kStartImmediate;
    const bytes::LeReader t(settings);
    const auto& c1 = table::kChannel[0];
    const auto& c2 = table::kChannel[1];
    const auto& c3 = table::kChannel[2];
    result.code = access_.SetRecTblRecStart(
        serial_, t.U16(table::kInterval), uint32_t(now & 0xFFFFFFFFu), uint32_t(now >> 32), table::kStartImmediate,
        t.U8(table::kRecordMode), kRestartDelay, t.U8(table::kByte164), kRestartByte16, t.U8(c1.judgement),
        t.U16(c1.upper), t.U16(c1.lower), t.U8(c2.judgement), t.U16(c2.upper), t.U16(c2.lower), t.U8(c3.judgement),
        t.U16(c3.upper), t.U16(c3.lower), t.U8(table::kPowerSaving));
    result.restarted = result.code == KVAQ50_OK;
  }
  // The buttons go back to how they were, whatever failed before: a logger
  // left unlocked is a failure too.
  if (unlocked) {
    access_.Pause(kStepPauseMs);
    const int32_t rc = access_.SwitchLockOnce(serial_, lock);
    result.lockRestored = rc == KVAQ50_OK;
    if (!result.lockRestored && result.code == KVAQ50_OK) result.code = rc;
  }
  return result;
}

}  // namespace aq50::device_settings
