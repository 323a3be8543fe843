// The logger's three reading codes as values, for export and display: which
// codes carry a value, and what value.
//
// CO2: a 16-bit floating code, bit 15 the sign, bits 12-14 the exponent e,
// bits 0-11 the mantissa m; m × 2^e ppm, or -(4096 - m) × 2^e with the sign
// set. Codes above 0xDFFF carry no value; 0xF000-0xF00F is the logger's own
// "nothing measured" (and "no limit" in a limit field).
// Temperature: °C × 10 + 1000, valid 280-2670 (-72.0 to 167.0 °C).
// Humidity: %RH × 10 + 1000, valid 1001-1999 (0.1 to 99.9 %RH).
// 0xEEEE is the no-value code of temperature and humidity; it lies outside
// both ranges.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace aq50::datafile {

inline constexpr uint16_t kCo2HighestValidCode = 0xDFFF;
inline constexpr uint16_t kCo2NoValueFirst = 0xF000;
inline constexpr uint16_t kCo2NoValueLast = 0xF00F;
inline constexpr uint16_t kNoValueCode = 0xEEEE;  // temperature and humidity
inline constexpr uint16_t kTemperatureLowestCode = 280;
inline constexpr uint16_t kTemperatureHighestCode = 2670;
inline constexpr uint16_t kHumidityLowestCode = 1001;
inline constexpr uint16_t kHumidityHighestCode = 1999;

// ppm, or nothing for a code that carries no value.
std::optional<int32_t> Co2Ppm(uint16_t code);
// Tenths of a °C, or nothing outside 280-2670.
std::optional<int32_t> TemperatureTenths(uint16_t code);
// Tenths of a %RH, or nothing outside 1001-1999.
std::optional<int32_t> HumidityTenths(uint16_t code);

// Tenths as a decimal with one digit after the point: 253 -> "25.3",
// -5 -> "-0.5", 0 -> "0.0".
QString FormatTenths(int32_t tenths);

}  // namespace aq50::datafile
