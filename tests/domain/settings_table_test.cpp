// The value rules of the settings table's fields.
#include <gtest/gtest.h>

#include <cstdint>

#include "aq50/settings_table.h"

namespace {

using namespace aq50::table;

// Pins how single settings table values are interpreted: the battery byte as a level, the record
// mode as one-time or not, and a limit code as no limit for a given channel kind.
TEST(BatteryLevel, ComesFromTheLowFourBits) {
  const struct {
    uint8_t byte;
    BatteryLevel level;
  } cases[] = {
      {0, BatteryLevel::kFine}, {5, BatteryLevel::kFine},   {6, BatteryLevel::kLow},
      {7, BatteryLevel::kLow},  {8, BatteryLevel::kEmpty},  {15, BatteryLevel::kEmpty},
      {0xF5, BatteryLevel::kFine},  // the high bits do not count
      {0x16, BatteryLevel::kLow},
  };
  // 0xF5 keeps 5 and 0x16 keeps 6 after masking. The int conversion prints the byte as a number,
  // not a character.
  for (const auto& c : cases) EXPECT_EQ(BatteryLevelOf(c.byte), c.level) << int{c.byte};
}

TEST(RecordMode, OnlyTheOneTimeValueIsOneTime) {
  EXPECT_TRUE(IsOneTime(kRecordOneTime));
  EXPECT_FALSE(IsOneTime(kRecordEndless));
  // An unlisted mode value counts as not one-time.
  EXPECT_FALSE(IsOneTime(0x01));
}

TEST(Limits, EachChannelHasItsOwnNoLimitCode) {
  EXPECT_TRUE(IsNoLimit(kKindCo2, 0xF000));
  EXPECT_TRUE(IsNoLimit(kKindCo2, 0xF00F));
  EXPECT_FALSE(IsNoLimit(kKindCo2, 0xEEEE));
  EXPECT_TRUE(IsNoLimit(kKindTemperature, 0xEEEE));
  EXPECT_FALSE(IsNoLimit(kKindHumidity, 0xF000));
}

}  // namespace
