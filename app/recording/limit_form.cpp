#include "limit_form.h"

#include <cmath>

#include "device_access.h"
#include "string_table.h"
#include "text_ids.h"
#include "utilities.h"

namespace aq50::recording {
namespace {

constexpr uint16_t NotSetCode(int channel) { return channel == 0 ? table::kNoLimitCo2 : table::kNoLimit; }

bool IsNotSet(int channel, uint16_t code) {
  return table::IsNoLimit(table::kKinds[static_cast<size_t>(channel)], code);
}

QString Text(int id) { return res::Text(id); }

// The value of a limit text or nothing when it is no number.
std::optional<double> Number(const QString& text) {
  const NumberText parsed = ParseNumberText(text);
  if (!parsed.ok) return std::nullopt;
  return parsed.value;
}

QString LimitText(int channel, uint16_t code, qint32 unit) {
  switch (channel) {
    case 0: {
      const int ppm = DecodeCo2Word(code);
      return ppm == reading::kCo2Missing ? QString() : QString::asprintf("%d", ppm);
    }
    case 1:
      return QString::asprintf("%.1f", TemperatureForDisplay(code, unit));
    default:
      return QString::asprintf("%.1f", reading::UnitsOfCode(code));
  }
}

bool InRange(double value, LimitRange range) { return value >= range.low && value <= range.high; }

// The value the form holds for a ticked limit (checked before).
double ValueOf(const QString& text) { return Number(text).value_or(0.0); }

}  // namespace

QString TemperatureUnitLabel(qint32 unit) {
  return "(" + Text(NormalizedUnit(unit) == kFahrenheit ? kTextUnitFahrenheit : kTextUnitCelsius) + ")";
}

LimitForm FillLimitForm(const LimitSettings& limits, qint32 unit) {
  LimitForm form;
  form.active = limits.active;
  form.unit = NormalizedUnit(unit);
  for (int c = 0; c < static_cast<int>(table::kChannels); ++c) {
    const ChannelLimit& in = limits.channels[static_cast<size_t>(c)];
    LimitChannelForm& out = form.channels[static_cast<size_t>(c)];
    out.judgement = QString::number(in.judgement);
    if (!IsNotSet(c, in.upper)) out.upper = LimitText(c, in.upper, form.unit);
    if (!IsNotSet(c, in.lower)) out.lower = LimitText(c, in.lower, form.unit);
    // Equal codes cannot be a pair of limits: both open clear.
    out.upperOn = in.upper != in.lower && !IsNotSet(c, in.upper);
    out.lowerOn = in.upper != in.lower && !IsNotSet(c, in.lower);
    if (!out.upperOn && in.upper == 0) out.upper.clear();
    if (!out.lowerOn && in.lower == 0) out.lower.clear();
  }
  return form;
}

std::optional<LimitProblem> ValidateLimits(const LimitForm& form) {
  // 1. Every ticked limit is a number within its channel's range.
  for (int c = 0; c < static_cast<int>(table::kChannels); ++c) {
    const LimitChannelForm& ch = form.channels[static_cast<size_t>(c)];
    const std::pair<bool, LimitBox> boxes[] = {{ch.upperOn, LimitBox::kUpper}, {ch.lowerOn, LimitBox::kLower}};
    for (const auto& [on, box] : boxes) {
      if (!on) continue;
      const std::optional<double> value = Number(box == LimitBox::kUpper ? ch.upper : ch.lower);
      if (!value) return LimitProblem{c, box, Notice(kTextNotANumber)};
      if (!InRange(*value, kLimitRanges[static_cast<size_t>(c)])) return LimitProblem{c, box, Notice(kTextOutOfRange)};
    }
  }
  // 2. A pair of limits: the lower below the upper, also as codes (two values
  // that differ only below the code's resolution would reach the logger as
  // one limit).
  for (int c = 0; c < static_cast<int>(table::kChannels); ++c) {
    const LimitChannelForm& ch = form.channels[static_cast<size_t>(c)];
    if (!ch.upperOn || !ch.lowerOn) continue;
    const double upper = ValueOf(ch.upper);
    const double lower = ValueOf(ch.lower);
    if (!(lower < upper) || LimitCode(c, true, lower, form.unit) == LimitCode(c, true, upper, form.unit)) {
      return LimitProblem{c, LimitBox::kUpper, Notice(kTextLowerAboveUpper)};
    }
  }
  // 3. The judgement time of every channel with a limit.
  for (int c = 0; c < static_cast<int>(table::kChannels); ++c) {
    const LimitChannelForm& ch = form.channels[static_cast<size_t>(c)];
    if (!ch.judgementEnabled()) continue;
    const std::optional<double> value = Number(ch.judgement);
    if (!value) return LimitProblem{c, LimitBox::kJudgement, Notice(kTextNotANumber)};
    if (!InRange(*value, kJudgementRange)) return LimitProblem{c, LimitBox::kJudgement, Notice(kTextOutOfRange)};
  }
  return std::nullopt;
}

void ShowNotSetCodes(LimitForm& form) {
  if (!form.active) return;
  for (int c = 0; c < static_cast<int>(table::kChannels); ++c) {
    LimitChannelForm& ch = form.channels[static_cast<size_t>(c)];
    const QString notSet = QString::number(NotSetCode(c));
    if (!ch.upperOn) ch.upper = notSet;
    if (!ch.lowerOn) ch.lower = notSet;
  }
}

uint16_t LimitCode(int channel, bool ticked, double value, qint32 unit) {
  const uint16_t notSet = NotSetCode(channel);
  if (!ticked) return notSet;
  if (channel == 0) {
    const double whole = std::trunc(value);
    if (whole == notSet) return notSet;
    return device::DeviceAccess::NormalizeCO2Data(static_cast<int32_t>(whole));
  }
  if (value == notSet) return notSet;
  return TemperatureToCode(value, channel == 2, NormalizedUnit(unit));
}

LimitSettings ApplyLimitForm(const LimitForm& form, const LimitSettings& before) {
  LimitSettings after = before;
  after.active = form.active;
  if (!form.active) return after;
  for (int c = 0; c < static_cast<int>(table::kChannels); ++c) {
    const LimitChannelForm& ch = form.channels[static_cast<size_t>(c)];
    ChannelLimit& out = after.channels[static_cast<size_t>(c)];
    // A judgement time only checked when the channel has a limit; otherwise
    // the text may hold anything, and the previous value stays.
    if (ch.judgementEnabled()) out.judgement = static_cast<uint8_t>(std::trunc(ValueOf(ch.judgement)));
    out.upper = LimitCode(c, ch.upperOn, ch.upperOn ? ValueOf(ch.upper) : 0.0, form.unit);
    out.lower = LimitCode(c, ch.lowerOn, ch.lowerOn ? ValueOf(ch.lower) : 0.0, form.unit);
  }
  return after;
}

}  // namespace aq50::recording
