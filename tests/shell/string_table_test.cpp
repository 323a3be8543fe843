// Spot checks of the string table: texts whose exact bytes matter (control
// characters, full-width and half-width characters, blanks at the ends), the
// month names, and the names the settings store and other programs share.
// An id given twice does not build (the table checks itself at compile time).
#include <gtest/gtest.h>

#include "ids.h"
#include "settings_store.h"
#include "string_table.h"
#include "text_codec.h"

namespace aq50 {
namespace {

using res::HasText;
using res::Text;

TEST(StringTable, TextsAreExact) {
  const struct {
    int id;
    const char* text;
  } cases[] = {
      {2066, "別の処理が通信中のため、通信できませんでした。 もう一度実行してください。"},
      {2271, "Name:%s\t Serial No.:%s  Error Code:%d  \n"},
      {2069, "%d文字以内で入力してください。\u3000<%s>"},  // ideographic space
      {2001, "機器名称 ： "},
      {2617, "\\/:,;*?\"<>|.&# "},
      {2127, "複数の機器が選択されています。\n設定を行うと、これらの機器は同じ設定になります。\n\n続行しますか？"},
      {128, "AQ-50\n\nAQ-50\n\n\nAq50.Document\nAq50 Document"},
      {2194, "Tavlo Data (*.thc)|*.thc||"},
      {2296, "調整する機器を１台のみ選択してください。"},  // full-width digit
      {2155, "設定する機器を1台のみ選択してください。"},  // half-width digit
      {103, "Tavlo 常駐部"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.id), QString::fromUtf8(c.text)) << c.id;
}

TEST(StringTable, HalfWidthTextsStaySingleBytes) {
  EXPECT_EQ(text::ToShiftJis(Text(1001)), QByteArray("\xdf" "C"));  // ﾟC
  EXPECT_EQ(text::ToShiftJis(Text(1002)), QByteArray("\xdf" "F"));
  EXPECT_EQ(text::ToShiftJis(Text(2204)), QByteArray("%5.1f\xdf" "C"));
  EXPECT_EQ(text::ToShiftJis(Text(102)), QByteArray("\xcc\xdf\xdb\xca\xdf\xc3\xa8 \xbc\xb0\xc4"));  // ﾌﾟﾛﾊﾟﾃｨ ｼｰﾄ
  EXPECT_EQ(text::ToShiftJis(Text(2078)), QByteArray("\xdf" "C\x82\xc9\x92\xbc\x82\xb5\x82\xc4\x8e\x5a\x8f\x6f"));
}

TEST(StringTable, TwelveMonthNamesAndNothingInvented) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) EXPECT_EQ(Text(2621 + m), QString::fromLatin1(months[m])) << 2621 + m;
  // Neighbours of the month range and ids no text is given for stay empty.
  for (const int id : {2620, 2619, 2639, 2145, 0}) {
    EXPECT_FALSE(HasText(id)) << id;
    EXPECT_TRUE(Text(id).isEmpty()) << id;
  }
}

TEST(StringTable, SharedNamesMatchTheirUsers) {
  // The settings store's keys are these texts; the launcher and the program
  // find each other through them.
  EXPECT_EQ(Text(2618), QString::fromLatin1(settings::kCompany));
  EXPECT_EQ(Text(2050), QString::fromLatin1(settings::kApplication));
  EXPECT_EQ(Text(2644), Text(2050));
  EXPECT_EQ(Text(2604), QStringLiteral("AQ50_Module"));
  EXPECT_EQ(Text(1026), QStringLiteral("Korvell_AQ-50_InitInstance"));
  // Each registered message of the device view has its own name.
  EXPECT_NE(Text(2634), Text(2635));
  EXPECT_NE(Text(2635), Text(2636));
  EXPECT_TRUE(Text(2636).startsWith(QStringLiteral("KvRecAq50_")));
}

TEST(StringTable, PanesAndTheTrayTipFindTheirTexts) {
  EXPECT_EQ(Text(res::kPaneMonitorIcon), QStringLiteral("Mon Icon"));
  EXPECT_EQ(Text(res::kPaneMailIcon), QStringLiteral("Mail Icon"));
  EXPECT_EQ(Text(res::kPaneMailStatus), QStringLiteral("Mail Status"));
  EXPECT_EQ(Text(res::launcher::kTextTooltip), QString::fromUtf8("Tavlo 常駐部"));
}

}  // namespace
}  // namespace aq50
