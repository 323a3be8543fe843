// The arithmetic of an adjustment: the correction line a channel gets from
// one or two pairs of "shown now" and "should show" values, its raw form for
// the history, its composition with the correction the logger already holds,
// and the limits the result must keep. Plain functions; the adjustment
// session runs them in order and talks to the logger.
//
// Units: slopes in thousandths (1000 is a = 1.000); a CO2 intercept in whole
// ppm, a temperature or humidity intercept in thousandths of °C or %RH.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace aq50::adjust {

// The two tabs of the adjustment: the CO2 sensor (channel 1 and a reserved
// second slot) and the temperature and humidity sensor (channels 2 and 3).
enum class Tab { Co2 = 0, Climate = 1 };
inline constexpr int kSlotsPerTab = 2;
enum class Mode { OnePoint = 0, TwoPoints = 1 };
// The input fields of a slot, in the order they are checked.
enum class Field { Before1 = 0, After1 = 1, Before2 = 2, After2 = 3 };

inline constexpr double kNeutralSlope = 1000.0;
inline constexpr double kSlopeLowestExcluded = 0.0;  // a total slope must be above this...
inline constexpr double kSlopeHighest = 2000.0;      // ...and at most this
inline constexpr double kCo2InterceptLimit = 3000.0;       // whole ppm, both signs
inline constexpr double kClimateInterceptLimit = 30000.0;  // thousandths, both signs

// Channel number of a slot: tab 0 slots are channels 1 and 2 (the reserved
// one), tab 1 slots channels 2 and 3.
constexpr int ChannelOf(Tab tab, int slot) { return tab == Tab::Co2 ? slot + 1 : slot + 2; }
// The reserved second CO2 slot has no controls and never takes part in a send.
constexpr bool IsReservedSlot(Tab tab, int slot) { return tab == Tab::Co2 && slot == 1; }

// x rounded to three decimals, halves away from zero.
double RoundTo3Decimals(double x);
// Halves away from zero to a whole number, kept as a double so a caller can
// check it against a range before it becomes an integer.
double RoundHalfAway(double x);
double FahrenheitToCelsius(double f);

struct Line {
  double a = 1.0;
  double b = 0.0;
};
Line LineFromOnePoint(double before, double after);
// Nothing when the line would be flat (a exactly 0). Two equal before values
// give a slope that is not a finite number; the slope limit refuses it.
std::optional<Line> LineFromTwoPoints(double before1, double before2, double after1, double after2);

// The raw form of a typed value for the history: tab 0 the logger's CO2 code
// of the whole-ppm part, tab 1 the value × 10 truncated. Nothing when the
// value has no such form: a negative CO2 value, one above what a CO2 code
// holds, or a tenths value outside 16 bits.
std::optional<int16_t> RawOf(Tab tab, double value);

// The lines one slot gets from its typed values (°F for channel 2 when
// fahrenheit is set; the logger's line is then worked out in °C).
struct SlotLines {
  Line device;  // what the logger gets
  Line shown;   // what the user confirms, in the unit typed
  std::array<int16_t, 4> raw{};  // before-1, after-1, before-2, after-2; 0 when unused
};
enum class SlotError { OutOfRange, FlatLine };
struct SlotResult {
  std::optional<SlotLines> lines;
  SlotError error = SlotError::OutOfRange;
  Field field = Field::Before1;  // where the focus goes for OutOfRange
};
// values: the parsed before-1, after-1, before-2, after-2 (the second pair
// ignored for one point).
SlotResult ComputeSlot(Tab tab, int slot, Mode mode, const std::array<double, 4>& values, bool fahrenheit);

// The correction a slot ends with once the new line is put on top of the one
// the logger holds.
struct Composed {
  double shownSlope = kNeutralSlope;  // the new line as the user confirms it
  double shownIntercept = 0.0;
  double cumulativeSlope = kNeutralSlope;  // kept precise in the history
  double totalSlope = kNeutralSlope;       // what the logger gets
  double totalIntercept = 0.0;
};
// line: the slot's new line (identity for a slot that is not adjusted).
// storedSlope: the slot's precise cumulative slope; currentIntercept: the
// logger's intercept of that slot. The total intercept is rounded half away
// from zero, like the intercept the confirmation shows, so the logger gets
// what the user confirmed.
Composed Compose(Tab tab, const Line& device, const Line& shown, double storedSlope, int16_t currentIntercept);

enum class LimitBreach { None, Slope, Intercept };
LimitBreach CheckLimits(Tab tab, const Composed& composed);
// The limits as the explanation message shows them: slope 0 and 2; intercept
// -3000/3000 (CO2) or -30/30 (temperature and humidity).
std::array<int, 2> SlopeLimitsShown();
std::array<int, 2> InterceptLimitsShown(Tab tab);

}  // namespace aq50::adjust
