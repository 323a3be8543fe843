// Runs a test in a fixed time zone given as a POSIX rule (no zone database
// needed) and puts the previous zone back afterwards.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* rule) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", rule, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Japan: UTC+9 all year.
inline constexpr const char* kJapanRule = "JST-9";
// Central Europe: UTC+1, summer time UTC+2 from the last Sunday of March 02:00
// to the last Sunday of October 03:00.
inline constexpr const char* kCentralEuropeRule = "CET-1CEST,M3.5.0,M10.5.0/3";
