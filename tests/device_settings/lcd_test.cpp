// LCD display and button lock on the selected loggers: each command sent
// regardless of the others, each logger keeping its own unit, the cache
// taking only what a logger accepted.
#include "aq50/settings_table.h"
#include "lcd_session.h"
#include "settings_fixture.h"

namespace aq50::device_settings {
namespace {

class LcdTest : public SettingsTest {
 protected:
  // A send as a session driven directly runs it: over before the call
  // returns; with `report` the report is shown as well.
  static SendResult SendNow(LcdSession& session, const LcdChoice& choice, bool report) {
    std::optional<SendResult> out;
    const auto keep = [&out](const SendResult& r) { out = r; };
    if (report) {
      session.Send(choice, keep);
    } else {
      session.SendQuietly(choice, keep);
    }
    EXPECT_TRUE(out.has_value()) << "told before the call returned";
    return out.value_or(SendResult{});
  }
};

TEST_F(LcdTest, ThreeLoggersOneRefusingItsLockEachKeepingItsOwnUnit) {
  test::SimLogger& a = Plug(kIdA, 1);
  test::SimOptions refusing;
  refusing.faults = {"kind=status,cmd=0x3A,count=0"};
  test::SimLogger& b = Plug(kIdB, 2, refusing);
  test::SimLogger& c = Plug(kIdC, 3);
  a.ControlOk("set table 41 01");  // °F
  b.ControlOk("set table 41 01");
  c.ControlOk("set table 41 00");  // °C
  FindAndSelect({kIdA, kIdB, kIdC});

  LcdSession session(access_, list_, 0, 3);
  EXPECT_EQ(session.start().unit, 0);
  EXPECT_EQ(session.start().display, 0);
  EXPECT_FALSE(session.start().locked);
  const SendResult result = SendNow(session, LcdChoice{std::nullopt, table::kLcdTemperatureOnly, true}, true);
  EXPECT_EQ(result.counted, 2);
  ASSERT_EQ(result.failures.ids.size(), 1u);
  EXPECT_EQ(result.failures.ids[0], kIdB);
  EXPECT_EQ(result.failures.codes[0], -8);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].text.toStdString().find("Serial No.:00A50002  Error Code:-8"), std::string::npos);

  EXPECT_EQ(a.Control("get lcd"), "ok unit=1 display=1 lock=1");
  EXPECT_EQ(b.Control("get lcd"), "ok unit=1 display=1 lock=0");
  EXPECT_EQ(c.Control("get lcd"), "ok unit=0 display=1 lock=1");
  // The cache: B took its unit and display, not the lock.
  const DeviceEntry& eb = *list_.Find(kIdB);
  EXPECT_EQ(eb.table[table::kLcdUnit], 1);
  EXPECT_EQ(eb.table[table::kLcdDisplay], 1);
  EXPECT_EQ(eb.table[table::kButtonLock], 0);
  EXPECT_EQ(list_.Find(kIdA)->table[table::kButtonLock], 1);
  EXPECT_TRUE(session.changed());
}

TEST_F(LcdTest, TheFirstFailingCommandsCodeIsReportedAndTheOthersStillSent) {
  test::SimOptions refusing;
  // The unit write reaches the logger but its answer never comes back.
  refusing.faults = {"kind=no-answer,cmd=0x37,count=0", "kind=status,cmd=0x38,count=0"};
  test::SimLogger& a = Plug(kIdA, 1, refusing);
  FindAndSelect({kIdA});
  a.ControlOk("log clear");
  LcdSession session(access_, list_, 0, 1);
  const SendResult result = SendNow(session, LcdChoice{table::kLcdFahrenheit, table::kLcdHumidityOnly, true}, false);
  ASSERT_EQ(result.failures.codes.size(), 1u);
  EXPECT_EQ(result.failures.codes[0], -6);  // the unit's, not the display's
  EXPECT_EQ(a.Control("get lcd"), "ok unit=1 display=0 lock=1");
  const std::vector<std::string> sent = Commands(a);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "3A"), sent.end());
  // No answer is no success: the cache keeps the old unit.
  EXPECT_EQ(list_.Find(kIdA)->table[table::kLcdUnit], 0);
  EXPECT_EQ(list_.Find(kIdA)->table[table::kButtonLock], 1);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(LcdTest, OneLoggerStartsFromItsCacheAndAnyNonZeroLockByteIsLocked) {
  struct Row {
    const char* what;
    const char* bytes;  // table 41..44
    uint8_t unit, display;
    bool locked;
  };
  const Row rows[] = {
      {"the lock byte this system writes", "01020015", 1, 2, true},
      {"the lock byte the logger reports", "00010001", 0, 1, true},
      {"unknown unit and display", "07090000", 0, 0, false},
  };
  test::SimLogger& a = Plug(kIdA, 1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    a.ControlOk(std::string("set table 41 ") + r.bytes);
    list_.Clear();
    FindAndSelect({kIdA});
    LcdSession session(access_, list_, 0, 1);
    EXPECT_EQ(session.start().unit, r.unit);
    EXPECT_EQ(session.start().display, r.display);
    EXPECT_EQ(session.start().locked, r.locked);
  }
  // Sending the start choices back leaves a locked logger locked.
  a.ControlOk("set table 44 0F");
  list_.Clear();
  FindAndSelect({kIdA});
  LcdSession again(access_, list_, 0, 1);
  SendNow(again, LcdChoice{std::nullopt, again.start().display, again.start().locked}, true);
  EXPECT_EQ(Words(a.Control("get lcd")).back(), "lock=1");
}

}  // namespace
}  // namespace aq50::device_settings
