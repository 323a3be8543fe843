// The time of the first record of a download.
#include <gtest/gtest.h>

#include <cstdint>

#include "start_time.h"

using namespace aq50::datafile;

namespace {

// kT and kNow lie 10,000,000 s apart, while the longest count back in the table is 479,955 s, so a
// start counted back from the PC clock cannot pass for the recorded one.
constexpr int32_t kT = 1690000000;    // the logger's recorded start
constexpr int32_t kNow = 1700000000;  // the PC clock before the transfer
constexpr uint8_t kOneTime = 0x80;
constexpr uint8_t kEndless = 0x00;
constexpr uint8_t kImmediate = 0;
constexpr uint8_t kButton = 2;

}  // namespace

// The expected values come in two forms. Counting back gives t - interval * (n - 1) - E, so the
// first row is 1700000000 - 479955 = 1699520045. Counting forward gives T plus interval times
// total - n skipped records, once total exceeds hours * (3600 / interval): 500 > 2 * 60 skips 500
// - 120 = 380. In the 16-bit row 100 - 150 = -50 wraps to 65486, and E = 0xFFFFFFFF acts as -1
// modulo 2^32.
TEST(FirstRecordTime, FollowsTheRulesInTheirOrder) {
  const struct {
    const char* name;
    StartTimeInputs in;
    int32_t expected;
  } cases[] = {
      // interval, T, start mode, record mode, E, total, n, t, hours
      {"full endless recording counts back whatever T says",
       {60, kT, kImmediate, kEndless, 15, 8000, 8000, kNow, 24}, kNow - 60 * 7999 - 15},
      {"button start counts back even when everything came",
       {60, kT, kButton, kOneTime, 30, 500, 500, kNow, 24}, kNow - 60 * 499 - 30},
      {"all of a one-time recording starts at T",
       {60, kT, kImmediate, kOneTime, 30, 500, 500, kNow, 24}, kT},
      {"all of an endless recording that is not full starts at T",
       {60, kT, kImmediate, kEndless, 30, 5000, 5000, kNow, 24}, kT},
      {"all transferred with T < 0 counts back",
       {60, -5, kImmediate, kOneTime, 0, 500, 500, kNow, 24}, kNow - 60 * 499},
      {"last hours of a full endless recording count back",
       {60, kT, kImmediate, kEndless, 0, 8000, 120, kNow, 2}, kNow - 60 * 119},
      {"last 2 hours of 500 one-time records at 60 s skip 380",
       {60, kT, kImmediate, kOneTime, 0, 500, 120, kNow, 2}, kT + 380 * 60},
      {"last hours with T < 0 still add the skipped records",
       {60, -1000, kImmediate, kOneTime, 0, 500, 120, kNow, 2}, -1000 + 380 * 60},
      {"a logger holding no more than the window skips nothing",
       {60, kT, kImmediate, kOneTime, 0, 500, 400, kNow, 10}, kT},
      {"the window counts whole records per hour (3600 / 7 = 514)",
       {7, kT, kImmediate, kOneTime, 0, 3599, 3598, kNow, 7}, kT + 7},
      {"the skip is a 16-bit count",
       {3600, kT, kImmediate, kOneTime, 0, 100, 150, kNow, 1}, kT + 65486 * 3600},
      {"interval 0 from a broken header counts back instead of dividing",
       {0, kT, kImmediate, kOneTime, 10, 500, 120, kNow, 2}, kNow - 10},
      {"E is an unsigned 32-bit count",
       {60, kT, kButton, kOneTime, 0xFFFFFFFF, 1, 1, kNow, 1}, kNow + 1},
  };
  // EXPECT lets the later rows run after a mismatch, and the row name tells which rule broke.
  for (const auto& c : cases) EXPECT_EQ(FirstRecordTime(c.in), c.expected) << c.name;
}
