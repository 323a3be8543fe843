// Spot checks of the string table: texts whose exact bytes matter (control
// characters, full-width and half-width characters, blanks at the ends), the
// month names, and the names the settings store and other programs share.
// An id given twice does not build (the table checks itself at compile time).
#include <gtest/gtest.h>

#include "ids.h"
#include "settings_store.h"
#include "string_table.h"
#include "text_ids.h"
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
      {kTextBusy, "別の処理が通信中のため、通信できませんでした。 もう一度実行してください。"},
      {kTextReportLine, "Name:%1\t Serial No.:%2  Error Code:%3  \n"},
      {kTextNameTooLong, "%1文字以内で入力してください。\u3000<%2>"},  // ideographic space
      {kTextFieldDeviceName, "機器名称 ： "},
      {kTextForbiddenChars, "\\/:,;*?\"<>|.&# "},
      {kTextManySelected, "複数の機器が選択されています。\n設定を行うと、これらの機器は同じ設定になります。\n\n続行しますか？"},
      {kTextDocumentTemplate, "AQ-50\n\nAQ-50\n\n\nAq50.Document\nAq50 Document"},
      {kTextSaveFilter, "Tavlo Data (*.thc)|*.thc||"},
      {kTextSelectOneToAdjust, "調整する機器を１台のみ選択してください。"},  // full-width digit
      {kTextSelectOneToSet, "設定する機器を1台のみ選択してください。"},  // half-width digit
      {kTextTrayTooltip, "Tavlo 常駐部"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.id), QString::fromUtf8(c.text)) << c.id;
}

TEST(StringTable, HalfWidthTextsStaySingleBytes) {
  EXPECT_EQ(text::ToShiftJis(Text(kTextUnitCelsius)), QByteArray("\xdf" "C"));  // ﾟC
  EXPECT_EQ(text::ToShiftJis(Text(kTextUnitFahrenheit)), QByteArray("\xdf" "F"));
  EXPECT_EQ(text::ToShiftJis(Text(kTextCelsiusFormat)), QByteArray("%1\xdf" "C"));
  EXPECT_EQ(text::ToShiftJis(Text(kTextFrameTitle)), QByteArray("\xcc\xdf\xdb\xca\xdf\xc3\xa8 \xbc\xb0\xc4"));  // ﾌﾟﾛﾊﾟﾃｨ ｼｰﾄ
  EXPECT_EQ(text::ToShiftJis(Text(kTextCelsiusNote)), QByteArray("\xdf" "C\x82\xc9\x92\xbc\x82\xb5\x82\xc4\x8e\x5a\x8f\x6f"));
}

// Filled texts read as their printf forms did; an argument is never read for
// placeholders, and a '%' without a number stays.
TEST(StringTable, FormatFillsNumberedPlaceholdersOnce) {
  const struct {
    QString rendered;
    const char* expected;
  } cases[] = {
      {res::Format(kTextReportLine, "Lab-1", "00A50001", -9), "Name:Lab-1\t Serial No.:00A50001  Error Code:-9  \n"},
      {res::Format(kTextNameTooLong, 16, Text(kTextFieldDeviceName)), "16文字以内で入力してください。\u3000<機器名称 ： >"},
      {res::Format(kTextNoRecordedData, "50%2 %1"), "[50%2 %1] はデータが記録されていません。"},
      {res::Format(kTextHumidityFormat, "45.5"), "45.5%"},
      {res::Format(kTextUnitRh), "%RH"},
      {res::FormatText(QStringLiteral("%1-%12-%2-%0-%"), {"a", "b"}), "a-%12-b-%0-%"},
      {res::FormatText(QStringLiteral("%3 %1%1"), {"x", "y", "z"}), "z xx"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rendered, QString::fromUtf8(c.expected)) << c.expected;
}

TEST(StringTable, TwelveMonthNamesAndNothingInvented) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) EXPECT_EQ(Text(kTextJanuary + m), QString::fromLatin1(months[m])) << 2621 + m;
  // Neighbours of the month range and ids no text is given for stay empty.
  for (const int id : {2620, 2619, 2639, 2145, 0}) {
    EXPECT_FALSE(HasText(id)) << id;
    EXPECT_TRUE(Text(id).isEmpty()) << id;
  }
}

TEST(StringTable, SharedNamesMatchTheirUsers) {
  // The settings store's keys are these texts; the launcher and the program
  // find each other through them.
  EXPECT_EQ(Text(kTextCompany), QString::fromLatin1(settings::kCompany));
  EXPECT_EQ(Text(kTextTitle), QString::fromLatin1(settings::kApplication));
  EXPECT_EQ(Text(kTextApplicationFolder), Text(kTextTitle));
  EXPECT_EQ(Text(kTextMainWindowClass), QStringLiteral("AQ50_Module"));
  EXPECT_EQ(Text(kTextInstanceLock), QStringLiteral("Korvell_AQ-50_InitInstance"));
  // Each registered message of the device view has its own name.
  EXPECT_NE(Text(kTextMessageEndOfDrag), Text(kTextMessageMoveDrag));
  EXPECT_NE(Text(kTextMessageMoveDrag), Text(kTextMessageRedrawProperty));
  EXPECT_TRUE(Text(kTextMessageRedrawProperty).startsWith(QStringLiteral("KvRecAq50_")));
}

TEST(StringTable, PanesAndTheTrayTipFindTheirTexts) {
  EXPECT_EQ(Text(res::kPaneMonitorIcon), QStringLiteral("Mon Icon"));
  EXPECT_EQ(Text(res::kPaneMailIcon), QStringLiteral("Mail Icon"));
  EXPECT_EQ(Text(res::kPaneMailStatus), QStringLiteral("Mail Status"));
  EXPECT_EQ(Text(kTextTrayTooltip), QString::fromUtf8("Tavlo 常駐部"));
}

}  // namespace
}  // namespace aq50
