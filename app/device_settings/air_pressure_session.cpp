#include "air_pressure_session.h"

#include <cmath>

#include "KvAq50Com.h"
#include "aq50/air_pressure.h"
#include "string_table.h"
#include "text_ids.h"
#include "utilities.h"

namespace aq50::device_settings {
namespace {

// The standard atmosphere: sea-level pressure, lapse rate, exponent, and the
// site temperature the helper assumes.
constexpr double kSeaLevelHpa = 1013.25;
constexpr double kLapsePerMetre = 0.0065;
constexpr double kExponent = 5.257;
constexpr double kSiteCelsius = 25.0;
constexpr double kKelvinOffset = 273.15;

PressureInput Refuse(int text) { return PressureInput{std::nullopt, Notice(text)}; }

}  // namespace

int32_t PressureAtAltitude(double metres) {
  const double p = kSeaLevelHpa * std::pow(1.0 - kLapsePerMetre * metres / (kSiteCelsius + kKelvinOffset), kExponent);
  return int32_t(uint16_t(int32_t(p + 0.5)));
}

PressureInput CheckAltitude(const QString& text) {
  const NumberText n = ParseNumberText(text);
  if (!n.ok) return Refuse(kTextNotANumber);
  if (n.value < kMinAltitude || n.value > kMaxAltitude) return Refuse(kTextOutOfRange);
  return PressureInput{PressureAtAltitude(n.value), {}};
}

PressureInput CheckPressure(const QString& text) {
  const NumberText n = ParseNumberText(text);
  if (!n.ok) return Refuse(kTextNotANumber);
  // Checked before rounding, so no huge number wraps into the range.
  if (n.value < pressure::kMinHpa - 0.5 || n.value >= pressure::kMaxHpa + 0.5) return Refuse(kTextOutOfRange);
  const int32_t hpa = int32_t(n.value + 0.5);
  if (!pressure::FitsLogger(hpa)) return Refuse(kTextOutOfRange);
  return PressureInput{hpa, {}};
}

AirPressureSession::AirPressureSession(device::DeviceAccess& access, uint32_t serial)
    : access_(access), serial_(serial) {}

std::optional<int32_t> AirPressureSession::Open() {
  Scope sending(*this);
  if (!access_.AcquireForCommand()) return std::nullopt;
  int32_t value = 0;
  int32_t rc = KVAQ50_OK;
  {
    HeldLock held(access_);
    rc = access_.GetAirPressureSetting(serial_, &value);
  }
  if (rc != KVAQ50_OK) {
    access_.ui().ShowMessage(Notice(kTextReadSettingFailed), MessageIcon::Information, MessageButtons::Ok);
    return std::nullopt;
  }
  return value;
}

std::optional<int32_t> AirPressureSession::FromAltitude(const QString& altitudeText) {
  const PressureInput input = CheckAltitude(altitudeText);
  if (!input.value) access_.ui().ShowMessage(input.message, MessageIcon::Information, MessageButtons::Ok);
  return input.value;
}

PressureBox AirPressureSession::Send(const QString& pressureText) {
  const PressureInput input = CheckPressure(pressureText);
  if (!input.value) {
    access_.ui().ShowMessage(input.message, MessageIcon::Information, MessageButtons::Ok);
    return PressureBox::kPressure;
  }
  const PressureResult result = Write(*input.value);
  if (result.busy) return PressureBox::kNone;
  access_.ui().ShowMessage(Notice(result.ok() ? kTextSendDone : kTextSendFailed),
                           result.ok() ? MessageIcon::Information : MessageIcon::Warning, MessageButtons::Ok);
  return PressureBox::kNone;
}

PressureResult AirPressureSession::Write(int32_t hpa) {
  Scope sending(*this);
  PressureResult result;
  if (!access_.AcquireForCommand()) {
    result.busy = true;
    return result;
  }
  HeldLock held(access_);
  result.code = access_.SetAirPressureSetting(serial_, hpa);
  if (result.code != KVAQ50_OK) return result;
  result.code = access_.GetAirPressureSetting(serial_, &result.readBack);
  result.differs = result.code == KVAQ50_OK && result.readBack != hpa;
  return result;
}

}  // namespace aq50::device_settings
