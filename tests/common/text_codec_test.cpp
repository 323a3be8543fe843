// Shift_JIS text from loggers and files, converted at the screen.
#include <gtest/gtest.h>

#include "text_codec.h"

using namespace aq50::text;

TEST(TextCodec, ShiftJisRoundTripsAndStopsAtNul) {
  const struct {
    const char* name;
    QByteArray sjis;
    QString text;
  } cases[] = {
      {"ascii", QByteArray("Lab-1"), QStringLiteral("Lab-1")},
      {"kanji", QByteArray("\x8b\x40\x8a\xed", 4), QStringLiteral("機器")},
      {"half-width katakana", QByteArray("\xb1\xb2", 2), QStringLiteral("ｱｲ")},
      {"degree sign of the unit text", QByteArray("\xdf" "C", 2), QStringLiteral("ﾟC")},
      {"NEC extension (circled one)", QByteArray("\x87\x40", 2), QStringLiteral("①")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromShiftJis(c.sjis), c.text) << c.name;
    EXPECT_EQ(ToShiftJis(c.text), c.sjis) << c.name;
    EXPECT_TRUE(FitsShiftJis(c.text)) << c.name;
  }
  EXPECT_EQ(FromShiftJis(QByteArray("AB\0CD", 5)), QStringLiteral("AB"));
}

TEST(TextCodec, TextShiftJisCannotHoldIsMarked) {
  const QString emoji = QString::fromUtf8("A\xF0\x9F\x98\x80" "B");
  EXPECT_FALSE(FitsShiftJis(emoji));
  EXPECT_EQ(ToShiftJis(emoji), QByteArray("A?B"));
  // A lone lead byte at the end does not decode to a character of its own.
  EXPECT_EQ(FromShiftJis(QByteArray("A\x81", 2)), QStringLiteral("A\uFFFD"));
  EXPECT_EQ(FromShiftJis(QByteArray("\x8b\x40\x8a", 3)), QStringLiteral("機\uFFFD"));
}
