/*
 * Turns typed text into a whole hPa value and exchanges that value with one logger. Pressures and
 * altitudes pass through check functions that give either a value or a message, and the session
 * shows the message. Open reads the logger's setting; Send checks the text and hands over to
 * Write, which writes and reads back within one command. The device work fills a shared result
 * that the finish callback then reads, and the sending flag is up from before the command until
 * its outcome is in.
 */
#include "air_pressure_session.h"

#include <cmath>
#include <memory>

#include "KvAq50Com.h"
#include "aq50/air_pressure.h"
#include "string_table.h"
#include "text_ids.h"
#include "user_input.h"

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
  // The base of the power stays positive over the accepted altitudes: at 9999 m it is 1 - 64.99 /
  // 298.15, about 0.782, which gives 278 hPa. A negative base has no real result in pow.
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
  // Adding a half and truncating rounds positive numbers: 1012.5 becomes 1013. With limits of 484
  // and 6264, 483.5 passes as 484 while 6264.5 has already been refused.
  const int32_t hpa = int32_t(n.value + 0.5);
  if (!pressure::FitsLogger(hpa)) return Refuse(kTextOutOfRange);
  return PressureInput{hpa, {}};
}

AirPressureSession::AirPressureSession(device::DeviceAccess& access, uint32_t serial)
    : access_(access), serial_(serial) {}

void AirPressureSession::Open(std::function<void(std::optional<int32_t>)> done) {
  // Set before RunCommand, because without the device worker the callback has already cleared the
  // flag when that call returns; set afterwards, it would stay on.
  SetSending(true);
  struct Read {
    int32_t code = KVAQ50_OK;
    int32_t value = 0;
  };
  auto read = std::make_shared<Read>();
  device::DeviceAccess* access = &access_;
  const uint32_t serial = serial_;
  // The device work captures the access pointer, the serial and the shared record, but not the
  // session, which may be gone while the work runs.
  access_.RunCommand([access, serial, read] { read->code = access->GetAirPressureSetting(serial, &read->value); },
                     &guard_, [this, read, done = std::move(done)](bool ran) {
                       SetSending(false);
                       std::optional<int32_t> value;
                       if (ran && read->code == KVAQ50_OK) value = read->value;
                       if (ran && !value) {
                         access_.ui().ShowMessage(Notice(kTextReadSettingFailed), MessageIcon::Information,
                                                  MessageButtons::Ok);
                       }
                       if (done) done(value);
                     });
}

std::optional<int32_t> AirPressureSession::FromAltitude(const QString& altitudeText) {
  const PressureInput input = CheckAltitude(altitudeText);
  if (!input.value) access_.ui().ShowMessage(input.message, MessageIcon::Information, MessageButtons::Ok);
  return input.value;
}

PressureBox AirPressureSession::Send(const QString& pressureText, std::function<void(const PressureResult&)> done) {
  const PressureInput input = CheckPressure(pressureText);
  if (!input.value) {
    access_.ui().ShowMessage(input.message, MessageIcon::Information, MessageButtons::Ok);
    return PressureBox::kPressure;
  }
  Write(*input.value, [this, done = std::move(done)](const PressureResult& result) {
    if (!result.busy) {
      access_.ui().ShowMessage(Notice(result.ok() ? kTextSendDone : kTextSendFailed),
                               result.ok() ? MessageIcon::Information : MessageIcon::Warning, MessageButtons::Ok);
    }
    if (done) done(result);
  });
  return PressureBox::kNone;
}

void AirPressureSession::Write(int32_t hpa, std::function<void(const PressureResult&)> done) {
  SetSending(true);
  auto result = std::make_shared<PressureResult>();
  device::DeviceAccess* access = &access_;
  const uint32_t serial = serial_;
  const auto writeAndReadBack = [access, serial, hpa, result] {
    result->code = access->SetAirPressureSetting(serial, hpa);
    if (result->code != KVAQ50_OK) return;
    result->code = access->GetAirPressureSetting(serial, &result->readBack);
    // Writing 1013 and reading back 1012 leaves code at success but sets differs, so ok() is
    // false.
    result->differs = result->code == KVAQ50_OK && result->readBack != hpa;
  };
  access_.RunCommand(writeAndReadBack, &guard_, [this, result, done = std::move(done)](bool ran) {
    // Braces fill the members in order, so true lands in busy; moving that member would change the
    // meaning.
    if (!ran) *result = PressureResult{true};
    SetSending(false);
    if (done) done(*result);
  });
}

}  // namespace aq50::device_settings
