/*
 * Converts a logger's 16-bit codes to CO2 in ppm and to temperature and humidity in tenths, and
 * packs ppm back into a code. The functions returning an optional check the code's range before
 * they convert it. IsReading asks those same functions, so its verdict cannot differ from theirs.
 */
#include "aq50/reading_codes.h"

#include <cmath>

#include "aq50/settings_table.h"

namespace aq50::reading {
namespace {

constexpr uint32_t kSignBit = 0x8000;
constexpr int kExponentShift = 12;
constexpr uint32_t kExponentMask = 0x7;
constexpr uint32_t kMantissaMask = 0x0FFF;
constexpr int32_t kMantissaRange = 4096;
constexpr double kMantissaMax = 4095.0;

}  // namespace

int32_t DecodeCo2(uint16_t code) {
  if (IsCo2NoValue(code)) return kCo2Missing;
  const auto exponent = static_cast<int>((code >> kExponentShift) & kExponentMask);
  const auto mantissa = static_cast<int32_t>(code & kMantissaMask);
  const int32_t scale = int32_t{1} << exponent;
  if ((code & kSignBit) == 0) return mantissa * scale;
  // With the sign bit set the mantissa counts up from -4096: exponent 1 and mantissa 4000 give
  // -(4096 - 4000) * 2 = -192.
  return -(kMantissaRange - mantissa) * scale;
}

uint16_t EncodeCo2(int32_t ppm) {
  if (ppm < 0) return kCo2NoValue;
  const double value = ppm;
  uint32_t exponent = 0;
  double mantissa = std::trunc(value + 0.5);
  while (mantissa > kMantissaMax) {
    ++exponent;
    // Dividing the original value each time keeps roundings from adding up. 8191 gives 4096 at
    // exponent 1, still too large, then 2048 at exponent 2, which decodes to 8192.
    mantissa = std::trunc(value / std::ldexp(1.0, static_cast<int>(exponent)) + 0.5);
  }
  // The sum is cut to 16 bits; an exponent beyond 7 runs into the sign bit.
  return static_cast<uint16_t>((static_cast<uint32_t>(mantissa) + kMantissaRange * exponent) & 0xFFFFu);
}

std::optional<int32_t> Co2Reading(uint16_t code) {
  if (code > kCo2HighestReading) return std::nullopt;
  return DecodeCo2(code);
}

std::optional<int32_t> TemperatureTenths(uint16_t code) {
  if (code < kTemperatureLowest || code > kTemperatureHighest) return std::nullopt;
  return TenthsOfCode(code);
}

std::optional<int32_t> HumidityTenths(uint16_t code) {
  if (code < kHumidityLowest || code > kHumidityHighest) return std::nullopt;
  return TenthsOfCode(code);
}

bool IsReading(uint16_t code, uint8_t kind) {
  switch (kind) {
    case table::kKindCo2: return Co2Reading(code).has_value();
    case table::kKindTemperature: return TemperatureTenths(code).has_value();
    case table::kKindHumidity: return HumidityTenths(code).has_value();
    default: break;
  }
  return false;
}

}  // namespace aq50::reading
