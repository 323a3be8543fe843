/*
 * Works out a correction line from typed values, puts it on top of the correction the logger
 * holds, and checks the outcome against limits. The order is ComputeSlot, then Compose, then
 * CheckLimits; no state is kept between the calls. Values stay doubles throughout, so a result too
 * large or not a number reaches the limit check instead of being lost in an integer conversion.
 */
#include "adjustment_math.h"

#include <cmath>
#include <limits>

#include "aq50/reading_codes.h"

namespace aq50::adjust {
namespace {

constexpr double kThousandths = 1000.0;
constexpr double kTenths = 10.0;

// Must come before the cast to int16_t, since converting a double outside the range is undefined.
// Both ends are allowed.
bool FitsInt16(double v) {
  return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

}  // namespace

// Shifts by half a thousandth away from zero and then cuts: 1.2346 becomes 1235.1, then 1235, then
// 1.235.
double RoundTo3Decimals(double x) {
  const double t = x > 0 ? (x + 0.0005) * kThousandths : (x - 0.0005) * kThousandths;
  return std::trunc(t) / kThousandths;
}

// 2.5 gives 3 and -2.5 gives -3. NaN and infinity pass through unchanged.
double RoundHalfAway(double x) { return std::trunc(x >= 0 ? x + 0.5 : x - 0.5); }

// The factor is 5/9, so 77 °F gives 25 °C.
double FahrenheitToCelsius(double f) { return (f - 32.0) * 0.5555555555555556; }

// One point can only shift the line: 400 that should read 420 gives a = 1 and b = 20.
Line LineFromOnePoint(double before, double after) { return Line{1.0, RoundTo3Decimals(after - before)}; }

std::optional<Line> LineFromTwoPoints(double before1, double before2, double after1, double after2) {
  // Befores 400 and 800 with afters 420 and 780 give a = 360 / 400 = 0.9 and b = 420 - 400 * 0.9 =
  // 60.
  const double a = (after2 - after1) / (before2 - before1);
  // Tested before rounding. A slope such as 0.0004 passes here, is rounded to 0, and then fails
  // CheckLimits because the total slope is 0.
  if (a == 0.0) return std::nullopt;
  const double b = after1 - before1 * a;
  return Line{RoundTo3Decimals(a), RoundTo3Decimals(b)};
}

std::optional<int16_t> RawOf(Tab tab, double value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (tab == Tab::Co2) {
    // Cut before the sign test, so -0.4 counts as 0 ppm and is accepted. ComputeSlot cuts the same
    // way when it looks for a negative value.
    const double ppm = std::trunc(value);
    if (ppm < 0 || ppm > reading::kCo2HighestEncodable) return std::nullopt;
    const uint16_t code = reading::EncodeCo2(static_cast<int32_t>(ppm));
    if (reading::IsCo2NoValue(code)) return std::nullopt;
    // Keeps the 16 bits of the code, so the stored number may look negative; the history casts it
    // back before decoding.
    return static_cast<int16_t>(code);
  }
  // 25.37 gives 253.
  const double tenths = std::trunc(value * kTenths);
  if (!FitsInt16(tenths)) return std::nullopt;
  return static_cast<int16_t>(tenths);
}

SlotResult ComputeSlot(Tab tab, int slot, Mode mode, const std::array<double, 4>& values, bool fahrenheit) {
  SlotResult result;
  const int used = mode == Mode::OnePoint ? 2 : 4;
  SlotLines lines;
  for (int i = 0; i < used; ++i) {
    const std::optional<int16_t> raw = RawOf(tab, values[static_cast<size_t>(i)]);
    if (!raw) {
      result.error = SlotError::OutOfRange;
      // A negative CO2 value (no code holds it) is reported on before-1;
      // a value too large for its raw form on its own box.
      const bool negativeCo2 = tab == Tab::Co2 && std::trunc(values[static_cast<size_t>(i)]) < 0;
      result.field = negativeCo2 ? Field::Before1 : static_cast<Field>(i);
      return result;
    }
    lines.raw[static_cast<size_t>(i)] = *raw;
  }
  // The tab test is needed because the reserved CO2 slot is channel 2 as well.
  const bool convert = fahrenheit && ChannelOf(tab, slot) == 2 && tab == Tab::Climate;
  auto device = [&](double v) { return convert ? FahrenheitToCelsius(v) : v; };
  // values alternates before and after, while LineFromTwoPoints takes both befores first.
  const double b1 = values[0], a1 = values[1], b2 = values[2], a2 = values[3];
  if (mode == Mode::OnePoint) {
    lines.shown = LineFromOnePoint(b1, a1);
    // Each point is converted, not the difference: 77 to 79 °F shows b = 2, and the logger gets
    // 1.111.
    lines.device = LineFromOnePoint(device(b1), device(a1));
  } else {
    const std::optional<Line> d = LineFromTwoPoints(device(b1), device(b2), device(a1), device(a2));
    if (!d) {
      result.error = SlotError::FlatLine;
      return result;
    }
    lines.device = *d;
    // Only the logger's line decides; in °F the shown one has the same slope
    // up to rounding, so it is flat only where the logger's is.
    lines.shown = LineFromTwoPoints(b1, b2, a1, a2).value_or(Line{0.0, 0.0});
  }
  result.lines = lines;
  return result;
}

// The old line runs first and the new one on its result: a * (A * x + B) + b. On the CO2 tab, a =
// 0.9 and b = 60 over a stored slope of 1050 and intercept of 20 give slope 945 and intercept 18 +
// 60 = 78.
Composed Compose(Tab tab, const Line& device, const Line& shown, double storedSlope, int16_t currentIntercept) {
  const double scale = tab == Tab::Co2 ? 1.0 : kThousandths;
  Composed c;
  c.shownSlope = RoundHalfAway(shown.a * kThousandths);
  c.shownIntercept = RoundHalfAway(shown.b * scale);
  c.cumulativeSlope = device.a * storedSlope;
  // Rounded for the logger only; cumulativeSlope keeps its fraction for the next composition.
  c.totalSlope = RoundHalfAway(c.cumulativeSlope);
  c.totalIntercept = RoundHalfAway(static_cast<double>(currentIntercept) * device.a + device.b * scale);
  return c;
}

LimitBreach CheckLimits(Tab tab, const Composed& c) {
  // A slope that is not a finite number fails here too (!(x > y) holds for NaN).
  if (!(c.totalSlope > kSlopeLowestExcluded && c.totalSlope <= kSlopeHighest)) return LimitBreach::Slope;
  const double limit = tab == Tab::Co2 ? kCo2InterceptLimit : kClimateInterceptLimit;
  // Both ends are allowed. Whatever passes both tests fits 16 bits, which the caller's casts rely
  // on.
  if (!(c.totalIntercept >= -limit && c.totalIntercept <= limit)) return LimitBreach::Intercept;
  return LimitBreach::None;
}

std::array<int, 2> SlopeLimitsShown() {
  return {static_cast<int>(kSlopeLowestExcluded / kThousandths), static_cast<int>(kSlopeHighest / kThousandths)};
}

std::array<int, 2> InterceptLimitsShown(Tab tab) {
  if (tab == Tab::Co2) return {-static_cast<int>(kCo2InterceptLimit), static_cast<int>(kCo2InterceptLimit)};
  return {-static_cast<int>(kClimateInterceptLimit / kThousandths),
          static_cast<int>(kClimateInterceptLimit / kThousandths)};
}

}  // namespace aq50::adjust
