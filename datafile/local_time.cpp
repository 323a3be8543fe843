#include "local_time.h"

namespace aq50::datafile {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar
// (month 1-12), counted in whole 400-year eras so it holds for any year.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The broken-down fields read as if they were UTC.
int64_t FieldsAsUtc(const std::tm& t) {
  return DaysFromCivil(int64_t{t.tm_year} + 1900, int64_t{t.tm_mon} + 1, t.tm_mday) * kSecondsPerDay +
         int64_t{t.tm_hour} * 3600 + int64_t{t.tm_min} * 60 + t.tm_sec;
}

}  // namespace

bool ToLocalTime(int64_t utcSeconds, std::tm& local) {
  const auto moment = static_cast<std::time_t>(utcSeconds);
#if defined(_WIN32)
  return localtime_s(&local, &moment) == 0;
#else
  return localtime_r(&moment, &local) != nullptr;
#endif
}

ResolvedTime ResolveLocalTime(const std::tm& local) {
  std::tm normalised = local;
  const std::time_t moment = std::mktime(&normalised);
  std::tm check{};
  // mktime answers -1 both for failure and for the second before 1970 UTC;
  // converting back tells the two apart.
  if (moment == static_cast<std::time_t>(-1) && !(ToLocalTime(-1, check) && FieldsAsUtc(check) == FieldsAsUtc(normalised))) {
    return {FieldsAsUtc(local), 0};
  }
  const auto utc = static_cast<int64_t>(moment);
  return {utc, static_cast<int32_t>(FieldsAsUtc(normalised) - utc)};
}

}  // namespace aq50::datafile
