// Device and channel names: the check in the order the user is told, and the
// send to one and to several loggers, checked on the loggers themselves.
#include <QStringList>

#include "names_session.h"
#include "settings_fixture.h"
#include "text_ids.h"

namespace aq50::device_settings {
namespace {

using ::testing::Test;

// The channels are given in logger order, so index 0 of the inner list is channel 1.
NameTexts Names(const QString& device, const QString& ch1, const QString& ch2, const QString& ch3) {
  return NameTexts{device, {ch1, ch2, ch3}};
}

// Compared as the whole text by the check's rows and by the refused send further down, so a
// reworded message has to be changed here too.
const QString kForbiddenMessage =
    QStringLiteral("機器名には全角文字と\\/:,;*?\"<>|.&# スペースは使用できません。");

// One row of the name check. For a row that passes, box is not compared, because the loop moves on
// once it sees the empty message.
struct CheckCase {
  const char* what;
  NameTexts names;
  NameBox box;
  QString message;  // empty: the names pass
};

// Rows with two problems pin the precedence: emptiness in whichever box, then byte lengths, then
// the characters of the device name. So "a b" with a 17-byte channel 2 is reported for channel 2,
// not for the blank in the device name.
TEST(NamesCheck, FirstProblemInTheOrderTheUserIsToldAboutThem) {
  const QString missing = QStringLiteral("機器名、チャンネル名を入力してください。");
  // Exactly at the limit of 32 bytes, so one more "D" makes the shortest name that is too long;
  // c16 does the same for the 16 bytes of a channel.
  const QString d32(32, QLatin1Char('D'));
  const QString c16(16, QLatin1Char('c'));
  // Limits count bytes, not characters: nine times U+6E29 is 18 bytes and fails the limit of 16,
  // while eight are exactly 16 and pass. Full-width text is refused in the device name only;
  // half-width katakana is accepted there.
  const CheckCase cases[] = {
      {"an empty device name comes before a too long channel name", Names("", c16 + "x", "b", "c"), NameBox::kDevice,
       missing},
      {"every emptiness before any length", Names(d32 + "D", "a", "", "c"), NameBox::kCh2, missing},
      {"empty channel 3", Names("dev", "a", "b", ""), NameBox::kCh3, missing},
      {"a device name of 33 bytes", Names(d32 + "D", "a", "b", "c"), NameBox::kDevice,
       QStringLiteral("32文字以内で入力してください。　<機器名称 ： >")},
      {"channel 1 before channel 3", Names("dev", c16 + "x", "b", c16 + "x"), NameBox::kCh1,
       QStringLiteral("16文字以内で入力してください。　<Ch.1 : >")},
      {"a double-byte character counts two bytes", Names("dev", "a", "b", QString(9, QChar(0x6E29))), NameBox::kCh3,
       QStringLiteral("16文字以内で入力してください。　<Ch.3 : >")},
      {"lengths come before the device name's characters", Names("a b", "a", QString(17, 'x'), "c"), NameBox::kCh2,
       QStringLiteral("16文字以内で入力してください。　<Ch.2 : >")},
      {"a full-width character in the device name", Names(QStringLiteral("室A"), "a", "b", "c"), NameBox::kDevice,
       kForbiddenMessage},
      {"a blank in the device name", Names("ROOM 1", "a", "b", "c"), NameBox::kDevice, kForbiddenMessage},
      {"a full stop in the device name", Names("ROOM.1", "a", "b", "c"), NameBox::kDevice, kForbiddenMessage},
      {"a character no logger can hold", Names("dev", "a", QStringLiteral("b\U0001F600"), "c"), NameBox::kCh2,
       QStringLiteral("データロガーに保存できない文字が含まれています。　<Ch.2 : >")},
      {"full-width channel names and half-width katakana pass", Names(QStringLiteral("ｿｸﾃｲ-1"), QStringLiteral("二酸化炭素"),
                                                                      QStringLiteral("温度"), QStringLiteral("湿度")),
       NameBox::kNone, {}},
      {"exactly 32 and 16 bytes pass", Names(d32, c16, c16, QString(8, QChar(0x6E29))), NameBox::kNone, {}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto problem = CheckNames(c.names);
    if (c.message.isEmpty()) {
      EXPECT_FALSE(problem.has_value());
      continue;
    }
    // Must stop the test here, since the optional is dereferenced right after.
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->box, c.box);
    EXPECT_EQ(RenderNotice(problem->message).toStdString(), c.message.toStdString());
  }
}

// The check hands a notice: the text's id with the limit and the box's name
// as a text id, which each front end words itself.
TEST(NamesCheck, AProblemIsANoticeWithTheLimitAndTheFieldsTextId) {
  // 33 bytes, one over the limit, with the other boxes valid so that only the length can be told.
  const auto tooLong = CheckNames(Names(QString(33, QLatin1Char('D')), "a", "b", "c"));
  ASSERT_TRUE(tooLong.has_value());
  EXPECT_EQ(tooLong->message, Notice(kTextNameTooLong, 32, NoticeArg::Text(kTextFieldDeviceName)));
  const auto unstorable = CheckNames(Names("dev", "a", QStringLiteral("b\U0001F600"), "c"));
  ASSERT_TRUE(unstorable.has_value());
  EXPECT_EQ(unstorable->message, Notice(kTextNameNotShiftJis, NoticeArg::Text(kTextFieldCh2)));
}

// Adds nothing to the shared fixture; it only gives the tests that need simulated loggers a suite
// name of their own.
class NamesTest : public SettingsTest {};

TEST_F(NamesTest, OneLoggerTakesTheNamesAndTheCacheFollows) {
  test::SimLogger& sim = Plug(kIdA, 1);
  FindAndSelect({kIdA});
  // With one logger selected the starting names are that logger's own, here the simulator's
  // default device name.
  EXPECT_EQ(StartNames(list_, 1).device.toStdString(), "AQ50-SIM");

  NamesSession session(access_, list_, 1);
  int changes = 0;
  session.SetStateListener([&] { ++changes; });
  // Driven without the worker, the send is over when the call returns, so the messages, the logger
  // and the cache can be checked straight away.
  const NameBox box = session.Send(Names("LAB-2F", QStringLiteral("二酸化炭素"), QStringLiteral("温度"), "RH"));
  EXPECT_EQ(box, NameBox::kNone);
  EXPECT_EQ(changes, 2);  // sending, then done
  EXPECT_FALSE(session.sending());
  EXPECT_TRUE(session.changed());
  EXPECT_EQ(Texts(), std::vector<std::string>{"送信が終了しました。"});
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Information);

  // The device name comes first, then channels 1 to 3, so index 1 here matches ChannelNameText(1)
  // below.
  const std::vector<QString> onLogger = NamesOn(sim);
  ASSERT_EQ(onLogger.size(), 4u);
  EXPECT_EQ(onLogger[0].toStdString(), "LAB-2F");
  EXPECT_EQ(onLogger[1].toStdString(), "二酸化炭素");
  EXPECT_EQ(onLogger[2].toStdString(), "温度");
  EXPECT_EQ(onLogger[3].toStdString(), "RH");
  const DeviceEntry& e = *list_.Find(kIdA);
  EXPECT_EQ(e.DeviceNameText().toStdString(), "LAB-2F");
  EXPECT_EQ(e.ChannelNameText(1).toStdString(), "二酸化炭素");
  EXPECT_EQ(e.ChannelNameText(3).toStdString(), "RH");
  // Channel names before the device name.
  const std::vector<std::string> sent = Commands(sim);
  // 50 is the channel-name write and 60 the device-name write. Both must be found before their
  // positions are compared, as a missing one would count as the end of the log.
  const auto ch = std::find(sent.begin(), sent.end(), "50");
  const auto dev = std::find(sent.begin(), sent.end(), "60");
  ASSERT_NE(ch, sent.end());
  ASSERT_NE(dev, sent.end());
  EXPECT_LT(ch - sent.begin(), dev - sent.begin());
}

TEST_F(NamesTest, ThreeLoggersOneRefusingItsDeviceNameIsReportedAndKeepsItsOldDeviceName) {
  test::SimLogger& a = Plug(kIdA, 1);
  test::SimOptions refusing;
  refusing.name = "OLD-B";
  // A count of 0 refuses every device-name write, not just the first, while the channel-name write
  // still goes through.
  refusing.faults = {"kind=status,cmd=0x60,count=0"};
  test::SimLogger& b = Plug(kIdB, 2, refusing);
  test::SimLogger& c = Plug(kIdC, 3);
  FindAndSelect({kIdA, kIdB, kIdC});

  NamesSession session(access_, list_, 3);
  session.Send(Names("SAME", "x1", "x2", "x3"));
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string report = ui_.messages[0].text.toStdString();
  // The report line carries the old name, because the new one was refused and never reached the
  // cache.
  EXPECT_NE(report.find("Name:OLD-B\t Serial No.:00A50002  Error Code:-8"), std::string::npos) << report;
  // Only failed loggers are listed, and a single failure also replaces the success message as a
  // whole.
  EXPECT_EQ(report.find("00A50001"), std::string::npos) << report;
  EXPECT_EQ(report.find("00A50003"), std::string::npos) << report;
  EXPECT_EQ(report.find("送信が終了しました。"), std::string::npos);

  for (test::SimLogger* sim : {&a, &c}) EXPECT_EQ(NamesOn(*sim)[0].toStdString(), "SAME");
  EXPECT_EQ(NamesOn(b)[0].toStdString(), "OLD-B");
  // Channel names go out first, so B ends up with the new channel names beside its old device
  // name.
  EXPECT_EQ(NamesOn(b)[1].toStdString(), "x1");
  // The cache holds what the logger holds: new channel names, old device name.
  const DeviceEntry& eb = *list_.Find(kIdB);
  EXPECT_EQ(eb.DeviceNameText().toStdString(), "OLD-B");
  EXPECT_EQ(eb.ChannelNameText(1).toStdString(), "x1");
  EXPECT_EQ(eb.ChannelNameText(2).toStdString(), "x2");
  EXPECT_EQ(list_.Find(kIdC)->DeviceNameText().toStdString(), "SAME");
  // One refusal does not undo the rest: names were accepted, so the session counts as changed.
  EXPECT_TRUE(session.changed());
}

TEST_F(NamesTest, AFailedChannelNameWriteSkipsThatLoggersDeviceName) {
  test::SimOptions refusing;
  refusing.faults = {"kind=status,cmd=0x50,count=0"};
  test::SimLogger& a = Plug(kIdA, 1, refusing);
  FindAndSelect({kIdA});
  // Drops the requests made while finding the logger, so the log below holds only what the send
  // caused.
  a.ControlOk("log clear");
  NamesSession session(access_, list_, 1);
  session.Send(Names("NEW", "x1", "x2", "x3"));
  const std::vector<std::string> sent = Commands(a);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "60"), 0);
  EXPECT_EQ(NamesOn(a)[0].toStdString(), "AQ50-SIM");
  EXPECT_EQ(list_.Find(kIdA)->DeviceNameText().toStdString(), "AQ50-SIM");
  // The first write was refused and the second skipped, so nothing was accepted, unlike the
  // partial success in the test above.
  EXPECT_FALSE(session.changed());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].text.toStdString().find("Error Code:-8"), std::string::npos);
}

TEST_F(NamesTest, LoggersThatLeftTheListAreNotedAfterTheOthersWereWritten) {
  Plug(kIdA, 1);
  Plug(kIdB, 2);
  Plug(kIdC, 3);
  FindAndSelect({kIdA, kIdB, kIdC});
  // Removed after the selection: the session is still told three loggers while the list holds two,
  // which is the state after a logger is unplugged with the dialog open.
  list_.RemoveAt(*list_.IndexOf(kIdB));
  NamesSession session(access_, list_, 3);
  session.Send(Names("N", "a", "b", "c"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"送信が終了しました。",
                                               "設定の途中で認識できなくなった機器があります。\n\n"
                                               "その機器には設定を送信できませんでした。"}));

  // All of them gone: only the note.
  ui_.messages.clear();
  list_.Clear();
  // The same session again, now with no logger left to write to, so the success message must not
  // appear.
  session.Send(Names("N", "a", "b", "c"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"設定の途中で認識できなくなった機器があります。\n\n"
                                               "その機器には設定を送信できませんでした。"}));
}

TEST_F(NamesTest, NothingIsSentForARefusedNameOrWhileAnotherActionHoldsTheLoggers) {
  test::SimLogger& a = Plug(kIdA, 1);
  FindAndSelect({kIdA});
  a.ControlOk("log clear");
  NamesSession session(access_, list_, 1);
  // The returned box tells the caller where the problem is; the message has already been shown by
  // then.
  EXPECT_EQ(session.Send(Names("A B", "a", "b", "c")), NameBox::kDevice);
  EXPECT_EQ(Texts(), std::vector<std::string>{kForbiddenMessage.toStdString()});

  ui_.messages.clear();
  // The test itself holds the lock, standing in for another action that is using the loggers.
  ASSERT_TRUE(access_.lock().TryAcquire(0));
  // kNone means only that the names passed the check, not that they were sent; the busy message is
  // what tells the two apart.
  EXPECT_EQ(session.Send(Names("AB", "a", "b", "c")), NameBox::kNone);
  // Released before the next assertion, which could leave the test early with the lock still held.
  access_.lock().Release();
  ASSERT_EQ(ui_.messages.size(), 1u);
  // rfind from position 0 returning 0 means the text starts with these words; the rest of the
  // message is left open.
  EXPECT_EQ(ui_.messages[0].text.toStdString().rfind("別の処理が通信中", 0), 0u);
  // The log was cleared once, before the first attempt, so an empty log covers both the refused
  // name and the busy device.
  EXPECT_TRUE(Words(a.Control("log")).empty());
  EXPECT_FALSE(session.changed());
}

}  // namespace
}  // namespace aq50::device_settings
