/*
 * Turns a logger's stored warning limits into alert texts, one for each change of a channel's
 * state and not one for each reading. The constructor decodes the limits once from the settings
 * table. Update() then compares a reading with them as whole numbers and keeps the channel states
 * between calls, so readings have to be passed in the order they were taken.
 */
#include "limit_alerts.h"

#include "aq50/le_bytes.h"
#include "aq50/reading_codes.h"
#include "string_table.h"
#include "text_ids.h"
#include "utilities.h"

namespace aq50::monitor {
namespace {

constexpr std::array<int, kChannels> kLabels = {kTextLabelCo2, kTextLabelTemperature, kTextLabelHumidity};

// A reading as a whole number to compare: ppm, or tenths of °C or %RH.
std::optional<int> Level(size_t channel, quint16 code) {
  if (!IsValidChannelCode(code, table::kKinds[channel])) return std::nullopt;
  if (channel == 0) {
    const int ppm = DecodeCo2Word(code);
    return ppm == reading::kCo2Missing ? std::nullopt : std::optional<int>(ppm);
  }
  return reading::TenthsOfCode(code);
}

QString WithUnit(size_t channel, quint16 code, qint32 unit) {
  const ChannelTexts units = UnitTexts(unit);
  if (channel == 0) return QString::number(DecodeCo2Word(code)) + units[0];
  const double value = channel == 1 ? TemperatureForDisplay(code, unit) : HumidityForDisplay(code);
  return QString::asprintf("%.1f", value) + units[channel];
}

}  // namespace

LimitAlerts::LimitAlerts(const DeviceEntry& entry) {
  const bytes::LeReader reader(entry.table);
  for (size_t k = 0; k < kChannels; ++k) {
    const uint8_t kind = table::kKinds[k];
    // The codes are kept beside the decoded levels because Update() writes the limit in the unit
    // of that moment. A level stays empty when its code means no limit or is not a valid reading.
    Limits& l = limits_[k];
    l.lowerCode = reader.U16(table::kChannel[k].lower);
    l.upperCode = reader.U16(table::kChannel[k].upper);
    if (!table::IsNoLimit(kind, l.lowerCode)) l.lower = Level(k, l.lowerCode);
    if (!table::IsNoLimit(kind, l.upperCode)) l.upper = Level(k, l.upperCode);
  }
  // Starting inside means that a first reading already beyond a limit raises an alert.
  state_.fill(State::Within);
}

bool LimitAlerts::HasLimits() const {
  for (const Limits& l : limits_) {
    if (l.lower || l.upper) return true;
  }
  return false;
}

std::vector<LimitAlert> LimitAlerts::Update(const ChannelCodes& codes, qint32 unit) {
  std::vector<LimitAlert> alerts;
  for (size_t k = 0; k < kChannels; ++k) {
    const std::optional<int> level = Level(k, codes[k]);
    // A skipped channel keeps its state, so a failed read while above a limit causes no second
    // alert afterwards.
    if (!level) continue;
    const Limits& l = limits_[k];
    const QString channel = res::Text(kLabels[k]);
    const QString now = WithUnit(k, codes[k], unit);
    State next = state_[k];
    // With only an upper CO2 limit of 1000, 1001 gives Above, 981 to 1000 keep it, and 980 gives
    // Within. A jump from above the upper to below the lower limit raises BelowLower alone. Above
    // implies an upper limit and Below a lower one, which the dereferences in the return tests
    // rely on.
    if (l.upper && *level > *l.upper) {
      next = State::Above;
    } else if (l.lower && *level < *l.lower) {
      next = State::Below;
    } else if (state_[k] == State::Above && *level <= *l.upper - kReturnMargin[k]) {
      next = State::Within;
    } else if (state_[k] == State::Below && *level >= *l.lower + kReturnMargin[k]) {
      next = State::Within;
    }
    if (next == state_[k]) continue;
    state_[k] = next;
    LimitAlert alert;
    alert.channel = k;
    switch (next) {
      case State::Above:
        alert.kind = LimitAlert::Kind::AboveUpper;
        alert.text = res::Format(kTextAlertAboveUpper, channel, WithUnit(k, l.upperCode, unit), now);
        break;
      case State::Below:
        alert.kind = LimitAlert::Kind::BelowLower;
        alert.text = res::Format(kTextAlertBelowLower, channel, WithUnit(k, l.lowerCode, unit), now);
        break;
      case State::Within:
        alert.kind = LimitAlert::Kind::BackWithin;
        alert.text = res::Format(kTextAlertBackWithin, channel, now);
        break;
    }
    alerts.push_back(alert);
  }
  return alerts;
}

}  // namespace aq50::monitor
