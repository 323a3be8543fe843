/*
 * Converts temperature codes to the unit on screen and entered values back to codes; the code's
 * scale comes from the reading helpers, and only the Fahrenheit step is done here.
 */
#include "temperature_codes.h"

#include <cmath>
#include <limits>

#include "app_prefs.h"
#include "aq50/reading_codes.h"

namespace aq50 {

namespace {

constexpr double kFahrenheitToCelsius = 0.5555555555555556;
constexpr int kFahrenheitUnit = 1;

// A double truncated toward zero into 32 bits; out-of-range values are clamped
// so the conversion stays defined.
qint32 TruncateToInt(double v) {
  // NaN fails both comparisons below, and casting it to an integer is undefined, so it becomes 0
  // here.
  if (!std::isfinite(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
  if (v >= static_cast<double>(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
  return static_cast<qint32>(v);
}

}  // namespace

double TemperatureForDisplay(quint16 code) {
  return TemperatureForDisplay(code, AppPrefs::appOndoMode());
}

double TemperatureForDisplay(quint16 code, qint32 unit) {
  const double celsius = reading::UnitsOfCode(code);
  if (unit == 0) return celsius;
  return celsius * 9.0 / 5.0 + 32.0;
}

quint16 TemperatureToCode(double value, bool plain, qint32 unit) {
  // The added half turns truncation into rounding: 71 °F is 21.667 °C, raw 1216.67, then 1217.17,
  // giving code 1217.
  const double raw = (!plain && unit == kFahrenheitUnit)
                         ? reading::CodeOfUnits((value - 32.0) * kFahrenheitToCelsius) + 0.5
                         : reading::CodeOfUnits(value);
  return static_cast<quint16>(static_cast<quint32>(TruncateToInt(raw)));
}

}  // namespace aq50
