#include "co2.h"

#include <cmath>

#include "KvAq50Com.h"

namespace aq50::link {
namespace {

constexpr uint32_t kSignBit = 0x8000;
constexpr int kExponentShift = 12;
constexpr uint32_t kExponentMask = 0x7;
constexpr uint32_t kMantissaMask = 0x0FFF;
constexpr int32_t kMantissaRange = 4096;
constexpr double kMantissaMax = 4095.0;

}  // namespace

int32_t DecodeCo2(int32_t code) {
  const uint32_t word = static_cast<uint32_t>(code) & 0xFFFFu;
  if (word >= kCo2NoValue && word <= kCo2NoValueLast) return kCo2Missing;
  const auto exponent = static_cast<int>((word >> kExponentShift) & kExponentMask);
  const auto mantissa = static_cast<int32_t>(word & kMantissaMask);
  const int32_t scale = int32_t{1} << exponent;
  if ((word & kSignBit) == 0) return mantissa * scale;
  return -(kMantissaRange - mantissa) * scale;
}

uint16_t EncodeCo2(int32_t ppm) {
  if (ppm < 0) return kCo2NoValue;
  const double value = ppm;
  uint32_t exponent = 0;
  double mantissa = std::trunc(value + 0.5);
  while (mantissa > kMantissaMax) {
    ++exponent;
    mantissa = std::trunc(value / std::ldexp(1.0, static_cast<int>(exponent)) + 0.5);
  }
  // Values above 524223 need an exponent beyond 7, which the code has no room
  // for: the sum is cut to 16 bits and does not decode back.
  return static_cast<uint16_t>((static_cast<uint32_t>(mantissa) + kMantissaRange * exponent) & 0xFFFFu);
}

}  // namespace aq50::link

int32_t KvAq50Com_ConvertCO2ToData(int32_t code) { return aq50::link::DecodeCo2(code); }

uint16_t KvAq50Com_NormalizeCO2Data(int32_t ppm) { return aq50::link::EncodeCo2(ppm); }
