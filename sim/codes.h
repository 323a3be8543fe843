// Reading codes and the air-pressure words as the logger stores them.
#pragma once

#include <cstdint>

namespace aq50sim {

// CO2 code: bits 12-14 exponent e, bits 0-11 mantissa m, value m * 2^e;
// the smallest e that keeps the rounded mantissa within 12 bits is used.
// A negative value has no code and gives 0xF000 (no value).
uint16_t Co2Code(double ppm);

// Temperature code = degrees Celsius * 10 + 1000; humidity code = %RH * 10 + 1000.
uint16_t TemperatureCode(double celsius);
uint16_t HumidityCode(double percent);

// The two words the logger keeps for an air pressure given in 0.1 kPa:
// with x = 1 + 0.016 * (pressure / 10 - 101.325),
// word a = signed truncation of 10 * (390 - 390 * x), word b = truncation of 10000 / x.
struct PressureWords {
  uint16_t a = 0;
  uint16_t b = 0;
};
PressureWords PressureToWords(int pressureTenthKpa);

}  // namespace aq50sim
