// The logger's reading codes, decided once for the whole system.
//
// CO2: a 16-bit floating code, bit 15 the sign, bits 12-14 the exponent e,
// bits 0-11 the mantissa m; m × 2^e ppm, or -(4096 - m) × 2^e with the sign
// bit set. The sixteen codes 0xF000-0xF00F are the logger's own "nothing
// measured" (and "no limit" in a limit field). DecodeCo2 is the raw decoder:
// it gives every code its arithmetic value and only the sixteen no-value codes
// -1, so it cannot tell a real -1 (0x8FFF) from a missing one; the link
// library publishes it as it is.
//
// A reading is stricter: a recorded or live CO2 code from 0xE000 up (the top
// three bits all set) is not a reading anywhere in the system; it is shown and
// exported as no value. Co2Reading says so.
//
// Temperature: °C × 10 + 1000, readings 280-2670 (-72.0 to 167.0 °C).
// Humidity: %RH × 10 + 1000, readings 1001-1999 (0.1 to 99.9 %RH).
// 0xEEEE is the no-value code of temperature and humidity (a reading not
// received, a limit not set); it lies outside both ranges.
#pragma once

#include <cstdint>
#include <optional>

namespace aq50::reading {

// ---------------------------------------------------------------------------
// CO2.

inline constexpr uint16_t kCo2NoValue = 0xF000;
inline constexpr uint16_t kCo2NoValueLast = 0xF00F;
inline constexpr int32_t kCo2Missing = -1;  // DecodeCo2 for a no-value code
inline constexpr uint16_t kCo2HighestReading = 0xDFFF;

constexpr bool IsCo2NoValue(uint16_t code) { return code >= kCo2NoValue && code <= kCo2NoValueLast; }

// ppm of any code, kCo2Missing for the no-value codes.
int32_t DecodeCo2(uint16_t code);
// The highest ppm a code holds (mantissa 4095 after rounding, exponent 7).
inline constexpr int32_t kCo2HighestEncodable = 524223;
// The code of a ppm value; kCo2NoValue for a negative one. Values above
// kCo2HighestEncodable need an exponent beyond 7 and do not decode back.
uint16_t EncodeCo2(int32_t ppm);
// ppm, or nothing for a code that is not a reading (0xE000 and up).
std::optional<int32_t> Co2Reading(uint16_t code);

// ---------------------------------------------------------------------------
// Temperature and humidity: tenths of a unit above a zero of 1000.

inline constexpr uint16_t kNoValue = 0xEEEE;
inline constexpr int32_t kCodeOfZero = 1000;  // the code of 0.0 °C and of 0.0 %RH
inline constexpr int32_t kTenthsPerUnit = 10;
inline constexpr uint16_t kTemperatureLowest = 280;
inline constexpr uint16_t kTemperatureHighest = 2670;
inline constexpr uint16_t kHumidityLowest = 1001;
inline constexpr uint16_t kHumidityHighest = 1999;

// Tenths of any code, in range or not.
constexpr int32_t TenthsOfCode(uint16_t code) { return static_cast<int32_t>(code) - kCodeOfZero; }
// °C (or %RH) of any code.
constexpr double UnitsOfCode(uint16_t code) {
  return (static_cast<double>(code) - kCodeOfZero) / static_cast<double>(kTenthsPerUnit);
}
// The code of a value in °C (or %RH), not yet rounded or cut to 16 bits.
constexpr double CodeOfUnits(double value) {
  return value * static_cast<double>(kTenthsPerUnit) + static_cast<double>(kCodeOfZero);
}

// Tenths of a °C, or nothing outside 280-2670.
std::optional<int32_t> TemperatureTenths(uint16_t code);
// Tenths of a %RH, or nothing outside 1001-1999.
std::optional<int32_t> HumidityTenths(uint16_t code);

// Whether a code is a reading for a channel of the given kind code (66 CO2,
// 13 temperature, 208 humidity); no code is for any other kind.
bool IsReading(uint16_t code, uint8_t kind);

}  // namespace aq50::reading
