#include "reading_codes.h"

#include <cstdlib>

namespace aq50::datafile {
namespace {

constexpr uint16_t kCo2SignBit = 0x8000;
constexpr uint16_t kCo2MantissaMask = 0x0FFF;
constexpr int kCo2ExponentShift = 12;
constexpr uint16_t kCo2ExponentMask = 0x7;
constexpr int32_t kCo2MantissaRange = 4096;
constexpr int32_t kCodeZero = 1000;  // the code of 0.0 °C and of 0.0 %RH

}  // namespace

std::optional<int32_t> Co2Ppm(uint16_t code) {
  // Everything above the highest valid code, the no-value codes included.
  if (code > kCo2HighestValidCode) return std::nullopt;
  const int32_t mantissa = code & kCo2MantissaMask;
  const int32_t scale = 1 << ((code >> kCo2ExponentShift) & kCo2ExponentMask);
  if ((code & kCo2SignBit) != 0) return -(kCo2MantissaRange - mantissa) * scale;
  return mantissa * scale;
}

std::optional<int32_t> TemperatureTenths(uint16_t code) {
  if (code < kTemperatureLowestCode || code > kTemperatureHighestCode) return std::nullopt;
  return static_cast<int32_t>(code) - kCodeZero;
}

std::optional<int32_t> HumidityTenths(uint16_t code) {
  if (code < kHumidityLowestCode || code > kHumidityHighestCode) return std::nullopt;
  return static_cast<int32_t>(code) - kCodeZero;
}

QString FormatTenths(int32_t tenths) {
  const int32_t magnitude = std::abs(tenths);
  return QStringLiteral("%1%2.%3")
      .arg(tenths < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 10)
      .arg(magnitude % 10);
}

}  // namespace aq50::datafile
