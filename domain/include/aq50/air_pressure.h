// The air pressure the logger's CO2 sensor corrects for, in whole hPa. The
// logger keeps it as two 16-bit words (an offset and a factor); only
// pressures whose words fit those bounds can be stored, anything outside
// would come back as a different value.
#pragma once

#include <cstdint>

namespace aq50::pressure {

inline constexpr int32_t kMinHpa = 484;   // below: the factor word overflows
inline constexpr int32_t kMaxHpa = 6264;  // above: the offset word overflows

constexpr bool FitsLogger(int32_t hpa) { return hpa >= kMinHpa && hpa <= kMaxHpa; }

}  // namespace aq50::pressure
