// The logger's 16-bit CO2 code: bit 15 sign, bits 12-14 exponent e, bits 0-11
// mantissa m; value m * 2^e, or -(4096 - m) * 2^e with the sign bit set. The
// sixteen codes from 0xF000 carry no value.
#pragma once

#include <cstdint>

namespace aq50::link {

inline constexpr uint16_t kCo2NoValue = 0xF000;
inline constexpr uint16_t kCo2NoValueLast = 0xF00F;
inline constexpr int32_t kCo2Missing = -1;

// ppm, or kCo2Missing for a no-value code; only the low 16 bits of code count.
int32_t DecodeCo2(int32_t code);
// The code of a ppm value; kCo2NoValue for a negative one.
uint16_t EncodeCo2(int32_t ppm);

}  // namespace aq50::link
