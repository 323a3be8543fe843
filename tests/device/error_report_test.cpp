// The error report and the logger ID text.
#include <gtest/gtest.h>

#include <QHash>

#include "KvAq50Com.h"
#include "device_access.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::device {
namespace {

constexpr uint32_t kLab = 0x00A50001;
constexpr uint32_t kStore = 0x00A5BEEF;
// Not entered in names_, so the lookup returns an empty byte array and the report shows an empty
// name beside the ID.
constexpr uint32_t kGone = 0x12345678;  // unplugged since its failure

class ErrorReportTest : public ::testing::Test {
 protected:
  // The lookup reads names_ when a report is made, not when it is installed. It returns the raw
  // bytes; decoding them is left to DeviceAccess.
  ErrorReportTest() {
    // Names as the loggers hold them: Shift_JIS bytes.
    names_.insert(kLab, QByteArray("Lab-1"));
    // Two characters of two bytes each, with the length given explicitly. A report that took these
    // bytes for UTF-8 or Latin-1 would not show the expected name.
    names_.insert(kStore, QByteArray("\x91\x71\x8c\xc9", 4));  // 倉庫
    access_.SetNameLookup([this](uint32_t id) { return names_.value(id); });
  }

  // Expects a single message since the fixture was built, so a test using it shows one report and
  // doesn't need to clear the list.
  const ScriptedUserInterface::Shown& OnlyMessage() {
    EXPECT_EQ(ui_.messages.size(), 1u);
    return ui_.messages.back();
  }

  // The intro text brings its own trailing blank line, which is why rows are appended directly to
  // this result.
  QString Head() const { return res::Text(kTextReportHead) + "\n\n" + res::Text(kTextReportIntro); }

  ScriptedUserInterface ui_;
  // The pause does nothing, so no test here can spend time in a retry.
  DeviceAccess access_{ui_, [](int) {}};
  QHash<uint32_t, QByteArray> names_;
};

TEST_F(ErrorReportTest, EmptyReportShowsTheHeadingOnly) {
  access_.ShowErrorReport(ErrorReport{});
  const auto& shown = OnlyMessage();
  // Written out in full instead of using Head(), so this test also pins the wording and line
  // breaks in the string table.
  EXPECT_EQ(shown.text, QStringLiteral("通信もしくは設定に失敗しました。\n\n以下のデータロガーとの通信がエラーです。\n\n"));
  EXPECT_EQ(shown.buttons, MessageButtons::Ok);
}

TEST_F(ErrorReportTest, ListsEveryLoggerWithNameIdAndCode) {
  ErrorReport report;
  report.Add(kLab, KVAQ50_ERR_NO_START);
  report.Add(kStore, KVAQ50_ERR_NOT_FOUND);
  access_.ShowErrorReport(report);
  const auto& shown = OnlyMessage();
  // A row has the name, a tab, the ID as eight hex digits and the decimal code, then two spaces
  // before the line break. The rows keep the order in which the failures were added.
  EXPECT_EQ(shown.text, Head() + QStringLiteral("Name:Lab-1\t Serial No.:00A50001  Error Code:-6  \n") +
                            QStringLiteral("Name:倉庫\t Serial No.:00A5BEEF  Error Code:-2  \n"));
  EXPECT_EQ(shown.buttons, MessageButtons::Ok);
}

TEST_F(ErrorReportTest, RecordingRefusalInTheMiddleAddsTheNote) {
  ErrorReport report;
  // The recording refusal, code -9, comes first and another failure last, so the list is shown and
  // the note follows it once. With -9 last, the list is replaced, as a later test shows.
  report.Add(kLab, KVAQ50_ERR_RECORDING);
  report.Add(kGone, KVAQ50_ERR_NO_START);
  access_.ShowErrorReport(report);
  const auto& shown = OnlyMessage();
  EXPECT_EQ(shown.text, Head() + QStringLiteral("Name:Lab-1\t Serial No.:00A50001  Error Code:-9  \n") +
                            QStringLiteral("Name:\t Serial No.:12345678  Error Code:-6  \n") +
                            QStringLiteral("\n\n(Error Code:-9 の場合は、現在記録中のための設定不可です。)"));
}

// The core hands the failures over as a value, not as text: each front end
// words the loggers' names, IDs and codes, and the recording note, itself.
TEST_F(ErrorReportTest, TheFailuresReachTheUserInterfaceAsAReportValue) {
  ErrorReport report;
  report.Add(kStore, KVAQ50_ERR_RECORDING);
  report.Add(kGone, KVAQ50_ERR_NO_START);
  access_.ShowErrorReport(report);
  const auto& shown = OnlyMessage();
  ASSERT_TRUE(shown.report.has_value());
  // The name arrives decoded, and the unknown logger keeps its place with an empty one. The second
  // member is the recording code, which is set because one of the failures is a recording refusal.
  const FailureReport expected{{{kStore, QStringLiteral("倉庫"), KVAQ50_ERR_RECORDING}, {kGone, QString(), KVAQ50_ERR_NO_START}},
                               KVAQ50_ERR_RECORDING};
  EXPECT_EQ(*shown.report, expected);
  EXPECT_EQ(shown.icon, MessageIcon::Warning);
  // Without a recording refusal the report carries no recording code.
  EXPECT_FALSE(access_.MakeFailureReport({kLab}, {KVAQ50_ERR_NO_START}).recordingCode.has_value());
}

TEST_F(ErrorReportTest, LastLoggerRefusedWhileRecordingShowsTheRecordingMessageOnly) {
  ErrorReport report;
  report.Add(kStore, KVAQ50_ERR_NO_START);
  // The order matters: because the last failure is the recording refusal, the earlier one of
  // kStore is not listed at all. The report value is absent too, and the icon changes from Warning
  // to Information.
  report.Add(kLab, KVAQ50_ERR_RECORDING);
  access_.ShowErrorReport(report.ids, report.codes);
  const auto& shown = OnlyMessage();
  EXPECT_EQ(shown.text, res::Text(kTextRecordingRefused));
  EXPECT_EQ(shown.notice, Notice(kTextRecordingRefused));
  EXPECT_FALSE(shown.report.has_value());
  EXPECT_EQ(shown.icon, MessageIcon::Information);
  EXPECT_EQ(shown.buttons, MessageButtons::Ok);
}

TEST_F(ErrorReportTest, WithoutANameLookupEveryNameIsEmpty) {
  ScriptedUserInterface ui;
  // A separate object is needed because the fixture's constructor has already installed a lookup
  // on access_.
  DeviceAccess access(ui, [](int) {});
  access.ShowErrorReport({kLab}, {KVAQ50_ERR_LENGTH});
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.messages[0].text.endsWith(QStringLiteral("Name:\t Serial No.:00A50001  Error Code:-5  \n")));
}

TEST(BusyMessage, IsTheInformationMessageAndACommandShowsItWhenTheLockIsTaken) {
  ScriptedUserInterface ui;
  DeviceAccess access(ui, [](int) {});
  // Held by this thread: a command of the same thread finds it taken at once.
  ASSERT_TRUE(access.lock().TryAcquire(0));
  // Starts as true so that the false checked below must come from the callback. Without the worker
  // the callback runs before RunCommand returns, so the lock can be released right afterwards.
  bool ran = true;
  access.RunCommand([] {}, nullptr, [&ran](bool started) { ran = started; });
  access.lock().Release();
  EXPECT_FALSE(ran);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].notice, Notice(kTextBusy));
  EXPECT_EQ(ui.messages[0].text,
            QStringLiteral("別の処理が通信中のため、通信できませんでした。 もう一度実行してください。"));
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
}

TEST(LoggerIdText, IsEightUpperCaseHexDigits) {
  // The cases cover zero, leading zeros that must be kept, and values with the top bit set, which
  // must not turn negative.
  const struct {
    uint32_t id;
    const char* text;
  } cases[] = {{0, "00000000"}, {0x00A50001, "00A50001"}, {0xDEADBEEF, "DEADBEEF"}, {0xFFFFFFFF, "FFFFFFFF"}};
  for (const auto& c : cases) {
    EXPECT_EQ(LoggerIdText(c.id), QString::fromLatin1(c.text));
    char buffer[kLoggerIdTextSize];
    // Filling the buffer with 'x' makes a missing terminator visible: the string comparison would
    // run on past the eighth digit.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    FormatLoggerId(c.id, buffer);
    EXPECT_STREQ(buffer, c.text);
  }
  FormatLoggerId(1, nullptr);  // ignored
}

}  // namespace
}  // namespace aq50::device
