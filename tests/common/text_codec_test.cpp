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

// The JIS X 0208 characters whose Unicode form differs between the code page
// and the mapping Linux input methods type: what the user types is stored in
// the code page's bytes, and a logger's bytes are shown in the typed form.
TEST(TextCodec, TheTypedFormsOfJisCharactersReachTheCodePageAndComeBack) {
  const struct {
    const char* name;
    char16_t typed;
    QByteArray sjis;
  } cases[] = {
      {"wave dash", u'\u301C', QByteArray("\x81\x60", 2)},
      {"minus sign", u'\u2212', QByteArray("\x81\x7c", 2)},
      {"double vertical line", u'\u2016', QByteArray("\x81\x61", 2)},
      {"cent sign", u'\u00A2', QByteArray("\x81\x91", 2)},
      {"pound sign", u'\u00A3', QByteArray("\x81\x92", 2)},
      {"not sign", u'\u00AC', QByteArray("\x81\xca", 2)},
  };
  for (const auto& c : cases) {
    const QString typed = QStringLiteral("A") + QChar(c.typed) + QStringLiteral("B");
    EXPECT_TRUE(FitsShiftJis(typed)) << c.name;
    EXPECT_EQ(ToShiftJis(typed), "A" + c.sjis + "B") << c.name;
    EXPECT_EQ(FromShiftJis("A" + c.sjis + "B"), typed) << c.name;
  }
  // The code page's own forms are stored alike.
  EXPECT_EQ(ToShiftJis(QStringLiteral("\uFF5E\uFF0D")), QByteArray("\x81\x60\x81\x7c", 4));
}
