// The air pressure one logger's CO2 sensor corrects for, in whole hPa, typed
// as a pressure or worked out from the altitude of the site.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "device_access.h"
#include "settings_send.h"

namespace aq50::device_settings {

// The box a pressure message is about.
enum class PressureBox { kNone, kPressure, kAltitude };

// A typed number checked: the value, or the message and its box.
struct PressureInput {
  std::optional<int32_t> value;
  Notice message;
};

// Altitudes the helper takes, in metres.
inline constexpr double kMinAltitude = 0.0;
inline constexpr double kMaxAltitude = 9999.0;

// The standard atmosphere's pressure at this altitude at 25 °C, rounded to
// whole hPa: 0 m gives 1013, 1000 m 902.
int32_t PressureAtAltitude(double metres);

// "数値を正しく入力してください。" for no number, "入力されたデータの範囲は
// 有効ではありません。" outside 0-9999 m; else the pressure there.
PressureInput CheckAltitude(const QString& text);
// The same messages for a pressure: a number rounded to whole hPa that the
// logger can hold (484-6264 hPa).
PressureInput CheckPressure(const QString& text);

struct PressureResult {
  bool busy = false;
  int32_t code = 0;     // of the failing call; 0 when both calls succeeded
  int32_t readBack = 0;  // what the logger holds after the write
  bool differs = false;  // it holds another value than the one written
  bool ok() const { return !busy && code == 0 && !differs; }
};

// The read and the write with its read-back are each one piece of device
// work (DeviceAccess::RunCommand): with the device worker they run there and
// their outcome comes back through the event loop; without it (aq50ctl) the
// callback has been called when the call returns.
class AirPressureSession : public SendingState {
 public:
  AirPressureSession(device::DeviceAccess& access, uint32_t serial);

  // Reads the pressure as the dialog opens; on failure shows
  // "設定の取得に失敗しました。" and `done` gets nothing.
  void Open(std::function<void(std::optional<int32_t>)> done);

  // The altitude helper: the pressure for the box, or nothing after its
  // message (about the altitude box).
  std::optional<int32_t> FromAltitude(const QString& altitudeText);

  // Checks the text, writes the pressure and reads it back; the logger
  // holding another value than the one written is a failure. Shows the
  // outcome once it is known, then tells `done`. Returns at once the box a
  // check message was about (nothing is sent then).
  PressureBox Send(const QString& pressureText, std::function<void(const PressureResult&)> done = {});
  // Writes a checked value and reads it back, without messages.
  void Write(int32_t hpa, std::function<void(const PressureResult&)> done);

 private:
  device::DeviceAccess& access_;
  uint32_t serial_;
  // The receiver of this session's device work: an outcome that comes back
  // after the session has gone is dropped.
  QObject guard_;
};

}  // namespace aq50::device_settings
