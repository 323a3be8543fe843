// Conversions between seconds since 1970 (UTC) and the broken-down local time
// of the computer's time zone, with the UTC offset in effect at that moment.
#pragma once

#include <cstdint>
#include <ctime>

namespace aq50::datafile {

// The local broken-down time of a moment; false when the platform cannot
// convert it.
bool ToLocalTime(int64_t utcSeconds, std::tm& local);

struct ResolvedTime {
  int64_t utcSeconds = 0;
  int32_t utcOffsetSeconds = 0;  // local minus UTC
};

// The moment a local broken-down time stands for, and the UTC offset in effect
// then. Its daylight-saving flag settles the hour that a change back to
// standard time repeats. A time the platform cannot convert is taken as UTC.
ResolvedTime ResolveLocalTime(const std::tm& local);

}  // namespace aq50::datafile
