/*
 * Turns physical readings into 16-bit codes, keeping no state. Temperature and humidity share one
 * helper, while CO2 and pressure have their own formulas. Values are bounded before each narrowing
 * cast, because converting an unrepresentable double is undefined.
 */
#include "codes.h"

#include <cmath>
#include <cstdint>

namespace aq50sim {

namespace {
constexpr uint16_t kNoCo2 = 0xF000;
constexpr int kMaxMantissa = 4095;
constexpr int kMaxExponent = 7;
constexpr double kCodeOffset = 1000.0;

uint16_t TenthsCode(double value) {
  if (!std::isfinite(value)) return 0;
  // 25.3 becomes 253 + 1000 = 1253.
  const double code = std::round(value * 10.0) + kCodeOffset;
  if (code < 0.0) return 0;
  if (code > 0xFFFF) return 0xFFFF;
  return static_cast<uint16_t>(code);
}

// Truncation toward zero, saturating at the bounds instead of overflowing.
int32_t Truncate(double v, int32_t lo, int32_t hi) {
  if (!std::isfinite(v)) return 0;
  const double t = std::trunc(v);
  if (t > hi) return hi;
  if (t < lo) return lo;
  return static_cast<int32_t>(t);
}
}  // namespace

uint16_t Co2Code(double ppm) {
  // The negated test also catches NaN.
  if (!(ppm >= 0.0)) return kNoCo2;
  for (int e = 0; e <= kMaxExponent; ++e) {
    // 5000 overflows at e = 0; e = 1 gives 2500, hence 2500 + 4096 = 6596.
    const double m = std::trunc(ppm / std::ldexp(1.0, e) + 0.5);
    if (m <= kMaxMantissa) return static_cast<uint16_t>(static_cast<int>(m) + (e << 12));
  }
  return static_cast<uint16_t>(kMaxMantissa + (kMaxExponent << 12));
}

uint16_t TemperatureCode(double celsius) { return TenthsCode(celsius); }
uint16_t HumidityCode(double percent) { return TenthsCode(percent); }

PressureWords PressureToWords(int pressureTenthKpa) {
  const double x = 1.0 + 0.016 * (pressureTenthKpa / 10.0 - 101.325);
  PressureWords w;
  // Negative results keep their two's complement bits; 1013 gives a = 1, b = 10004.
  w.a = static_cast<uint16_t>(Truncate(10.0 * (390.0 - 390.0 * x), INT16_MIN, INT16_MAX));
  w.b = x > 0.0 ? static_cast<uint16_t>(Truncate(10000.0 / x, 0, UINT16_MAX)) : uint16_t{0};
  return w;
}

}  // namespace aq50sim
