// Which CO2 codes are readings, and what the raw decoder the link library
// publishes makes of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "aq50/reading_codes.h"

namespace {

using namespace aq50::reading;

// Pins the border between codes that count as readings and codes that merely decode to a number.
// Co2Reading is empty for the tested codes from 0xE000 up, where DecodeCo2 still returns a value,
// so each row holds both results. The second test checks IsReading, whose answer depends on the
// channel kind passed with the code.
TEST(Co2Codes, AReadingEndsBelow0xE000WhileTheRawDecoderGoesOn) {
  const struct {
    const char* what;
    uint16_t code;
    std::optional<int32_t> reading;
    // Outside the no-value codes, the low 12 bits are scaled by two to the power of bits 12 to 14,
    // after subtracting 4096 if bit 15 is set: 0xDFFF gives (4095 - 4096) x 32 = -32.
    int32_t raw;
  } cases[] = {
      {"plain ppm", 0x0190, 400, 400},
      {"exponent 1 doubles the mantissa", 0x1FA0, 8000, 8000},
      {"the sign bit counts the mantissa down from 4096", 0x8010, -4080, -4080},
      {"a real -1 is a reading", 0x8FFF, -1, -1},
      {"the highest reading", 0xDFFF, -32, -32},
      {"the top three bits set: no reading, though the raw value is defined", 0xE000, std::nullopt, -262144},
      {"the logger's no-value code", 0xF000, std::nullopt, kCo2Missing},
      {"inside the no-value codes", 0xF005, std::nullopt, kCo2Missing},
      {"the first code after them", 0xF010, std::nullopt, -(4096 - 16) * 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Co2Reading(c.code), c.reading);
    EXPECT_EQ(DecodeCo2(c.code), c.raw);
  }
}

TEST(ChannelCodes, AreReadingsOnlyForTheirOwnKind) {
  const struct {
    const char* what;
    uint16_t code;
    uint8_t kind;
    bool reading;
  } cases[] = {
      {"CO2 below 0xE000", 0xDFFF, 66, true},
      {"CO2 0xE000", 0xE000, 66, false},
      {"lowest temperature", 280, 13, true},
      {"below the temperature range", 279, 13, false},
      {"highest temperature", 2670, 13, true},
      {"temperature no value", kNoValue, 13, false},
      {"lowest humidity", 1001, 208, true},
      {"100 %RH", 2000, 208, false},
      {"an unknown kind has no readings", 1000, 7, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsReading(c.code, c.kind), c.reading) << c.what;
  // Codes are tenths shifted up by 1000, which keeps values below zero positive as codes: 995 is
  // -5 tenths.
  EXPECT_EQ(TemperatureTenths(995), -5);
  EXPECT_EQ(HumidityTenths(1999), 999);
  EXPECT_DOUBLE_EQ(UnitsOfCode(1253), 25.3);
  EXPECT_DOUBLE_EQ(CodeOfUnits(-10.0), 900.0);
}

}  // namespace
