// The warning-limit dialog without its widgets: per channel the upper and
// lower limit as typed with their "set" boxes and the judgement time, and the
// switch that makes the limits part of the next start. It is filled from the
// tab's LimitSettings, checked on OK, and turned back into codes.
//
// The temperature unit is read once when the dialog opens and used for the
// label, the texts shown and the codes made (1 = °F, anything else °C).
// Humidity is never converted.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "notice.h"
#include "recording_form.h"

namespace aq50::recording {

inline constexpr qint32 kCelsius = 0;
inline constexpr qint32 kFahrenheit = 1;
// The stored unit setting as the dialog uses it.
constexpr qint32 NormalizedUnit(qint32 stored) { return stored == kFahrenheit ? kFahrenheit : kCelsius; }

struct LimitRange {
  double low;
  double high;
};
// Limits of Ch.1 (ppm), Ch.2 (the same numbers in °C and °F) and Ch.3 (%RH).
inline constexpr std::array<LimitRange, table::kChannels> kLimitRanges = {{{0, 5000}, {-60, 155}, {0, 100}}};
inline constexpr LimitRange kJudgementRange = {0, 255};
inline constexpr int kJudgementChars = 3;

struct LimitChannelForm {
  QString upper;
  QString lower;
  QString judgement;
  bool upperOn = false;
  bool lowerOn = false;
  bool judgementEnabled() const { return upperOn || lowerOn; }
};

struct LimitForm {
  bool active = false;
  qint32 unit = kCelsius;
  std::array<LimitChannelForm, table::kChannels> channels;
};

enum class LimitBox { kUpper, kLower, kJudgement };
struct LimitProblem {
  int channel;  // 0, 1, 2
  LimitBox box;
  Notice message;
};

// The dialog as it opens over the tab's limits.
LimitForm FillLimitForm(const LimitSettings& limits, qint32 unit);
// The checks of OK in their order; the first failure with the box to focus.
// Unticked limits are neither parsed nor checked.
std::optional<LimitProblem> ValidateLimits(const LimitForm& form);
// With the limits active, every unticked limit shows its channel's not-set
// code (what the start will send for it).
void ShowNotSetCodes(LimitForm& form);
// The tab's limits after OK on a valid form: with the limits active, the
// codes of the form; else the previous values with the flag cleared. A
// channel without a ticked limit keeps its previous judgement time.
LimitSettings ApplyLimitForm(const LimitForm& form, const LimitSettings& before);
// The code of a ticked limit value of channel 0, 1 or 2; the channel's
// not-set code when the box is clear or the value is the not-set code itself.
uint16_t LimitCode(int channel, bool ticked, double value, qint32 unit);
// The unit label of the temperature group: "(ﾟC)" or "(ﾟF)".
QString TemperatureUnitLabel(qint32 unit);

}  // namespace aq50::recording
