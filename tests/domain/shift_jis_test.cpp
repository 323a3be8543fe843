// Shift_JIS byte rules: a cut never splits a double-byte character.
#include <gtest/gtest.h>

#include <string_view>

#include "aq50/shift_jis.h"

namespace {

using namespace aq50::sjis;

// "ab" then 温 (0x89 0xB7), then "c", then ﾟ (half-width, the single byte 0xDF).
constexpr std::string_view kText("ab\x89\xB7" "c\xDF", 6);

TEST(ShiftJis, ACutStepsBackOverAHalfCharacter) {
  const struct {
    const char* what;
    size_t n;
    std::string_view kept;
  } cases[] = {
      {"before the double-byte character", 2, kText.substr(0, 2)},
      {"between its two bytes: the lead goes too", 3, kText.substr(0, 2)},
      {"right after it", 4, kText.substr(0, 4)},
      {"a half-width katakana is one byte", 6, kText},
      {"more room than text", 10, kText},
      {"no room", 0, std::string_view()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Truncate(kText, c.n), c.kept);
    EXPECT_EQ(FittingLength(kText, c.n), c.kept.size());
  }
}

TEST(ShiftJis, StateAfterNBytes) {
  const ByteState expected[] = {ByteState::kBoundary,   ByteState::kBoundary, ByteState::kBoundary,
                                ByteState::kAfterLead,  ByteState::kAfterTrail, ByteState::kBoundary,
                                ByteState::kBoundary};
  for (size_t n = 0; n <= kText.size(); ++n) EXPECT_EQ(StateAt(kText, n), expected[n]) << n;
  EXPECT_EQ(StateAt(kText, kText.size() + 1), ByteState::kBoundary);
  // A lead byte after a lead byte is that character's trail.
  EXPECT_EQ(StateAt(std::string_view("\x81\x81\x81", 3), 3), ByteState::kAfterLead);
}

TEST(ShiftJis, MultibyteAndCutCharacters) {
  EXPECT_TRUE(ContainsMultibyte(kText));
  EXPECT_FALSE(ContainsMultibyte("abc\xDF"));
  EXPECT_TRUE(EndsInsideCharacter(kText.substr(0, 3)));
  EXPECT_FALSE(EndsInsideCharacter(kText.substr(0, 4)));
  EXPECT_FALSE(EndsInsideCharacter(std::string_view()));
}

}  // namespace
