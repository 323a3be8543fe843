// Desktop alerts on the logger's warning limits. The limits are those of the
// logger's settings table as the monitor opened it; a limit holding its
// channel's no-limit code is not set. A reading beyond a limit (above the
// upper, below the lower) raises one alert; the channel must then come back
// inside the limit by a margin before the return raises one alert, so a value
// hovering at a limit does not raise an alert at every reading. Failed reads
// and codes that are no reading change nothing.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "device_entry.h"
#include "live_values.h"

namespace aq50::monitor {

// How far inside a crossed limit a channel must come back to count as
// returned: 20 ppm, 0.5 °C, 1.0 %RH.
inline constexpr std::array<int, kChannels> kReturnMargin = {20, 5, 10};  // ppm, tenths, tenths

struct LimitAlert {
  enum class Kind { AboveUpper, BelowLower, BackWithin };
  size_t channel = 0;
  Kind kind = Kind::AboveUpper;
  // "CO2が上限値 1000ppm を超えました。現在値 1200ppm" and its like.
  QString text;
};

class LimitAlerts {
 public:
  explicit LimitAlerts(const DeviceEntry& entry);

  // The alerts this reading raises, channel by channel, texts in the unit given.
  std::vector<LimitAlert> Update(const ChannelCodes& codes, qint32 unit);
  bool HasLimits() const;

 private:
  enum class State { Within, Above, Below };
  struct Limits {
    std::optional<int> lower, upper;  // ppm for CO2, tenths otherwise
    quint16 lowerCode = 0, upperCode = 0;
  };
  std::array<Limits, kChannels> limits_{};
  std::array<State, kChannels> state_{};
};

}  // namespace aq50::monitor
