// Automatic calibration of the CO2 sensor: the whole stop / unlock / write /
// power-cycle / restart / relock sequence on a recording, locked logger,
// checked on the logger; a failure midway still puts the lock back.
#include "auto_calibration_session.h"
#include "settings_fixture.h"

namespace aq50::device_settings {
namespace {

// When the logger holds records, kErased and an empty line come before this question.
const std::string kQuestion = "オートキャリブレーション設定を行うには記録を停止する必要があります。\n宜しいですか？";
const std::string kErased = "記録を開始すると現在記録されているデータは全て消去されます。";
const std::string kPowerOff = "機器本体からACアダプタを抜いてPOWERスイッチをOFFにして下さい。";
const std::string kPowerOn = "再度ACアダプタを接続し、POWERスイッチをONにして下さい。\n記録を開始します。";
const std::string kFailed = "通信もしくは設定に失敗しました。";

class AutoCalibrationTest : public SettingsTest {
 protected:
  // A logger that records, holds records and has its buttons locked.
  test::SimLogger& PlugRecordingLocked(std::vector<std::string> faults = {}) {
    test::SimOptions options;
    options.records = 50;
    options.recording = true;
    options.faults = std::move(faults);
    test::SimLogger& sim = Plug(kIdA, 1, options);
    // Set before the search, so the logger is already locked when it is found and selected.
    sim.ControlOk("set table 44 01");
    FindAndSelect({kIdA});
    // Removes the search's requests, so the log starts with those of the session.
    sim.ControlOk("log clear");
    return sim;
  }

  // Position of the n-th (from 0) request with this command code in the log.
  static long Position(const std::vector<std::string>& sent, const std::string& code, int n = 0) {
    for (size_t i = 0; i < sent.size(); ++i) {
      // The decrement runs only on a match, because && stops at the first false operand. For 32,
      // 3A, A6, 3D, 3A the code 3A is found at 1 with n = 0 and at 4 with n = 1.
      if (sent[i] == code && n-- == 0) return long(i);
    }
    return -1;
  }
};

TEST_F(AutoCalibrationTest, SwitchingOnAndOffRestartsTheRecordingAndRelocksTheButtons) {
  struct Row {
    const char* what;
    int registerBefore;
    bool on;
    int registerAfter;
  };
  // The register holds 180 for on and 0 for off, and each row starts from the opposite of what it
  // sends.
  const Row rows[] = {{"off", 180, false, 0}, {"on", 0, true, 180}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Both rows plug in the same ID, so the first row's logger, list entry and messages must be
    // gone before the second starts.
    sims_.clear();
    list_.Clear();
    ui_.messages.clear();
    test::SimLogger& sim = PlugRecordingLocked();
    sim.ControlOk("set autocal " + std::to_string(r.registerBefore));
    AutoCalibrationSession session(access_, kIdA);
    ASSERT_TRUE(session.Open());
    EXPECT_EQ(session.startOn(), r.registerBefore != 0);
    // Open() has just read the switch with command A6. Left in the log, that read would be taken
    // for the write when the order is checked below.
    sim.ControlOk("log clear");

    ui_.answers = {MessageAnswer::Yes};
    const AutoCalibrationResult result = session.Send(r.on);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.restarted);
    EXPECT_TRUE(result.lockRestored);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kErased + "\n\n" + kQuestion, kPowerOff, kPowerOn, "設定は終了しました。"}));
    EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::YesNoDefaultNo);
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Question);

    EXPECT_EQ(sim.Control("get autocal"), "ok " + std::to_string(r.registerAfter));
    EXPECT_EQ(sim.Control("get state"), "ok recording");
    EXPECT_EQ(Words(sim.Control("get lcd")).back(), "lock=1");
    // The restart erased the 50 old records. The count need not be zero, since the new recording
    // may already have stored some.
    EXPECT_LT(std::stoi(Words(sim.Control("get records")).at(0)), 50);
    // Stop, unlock, switch, restart, relock: in that order.
    const std::vector<std::string> sent = Commands(sim);
    const long stop = Position(sent, "32"), unlock = Position(sent, "3A"), sensor = Position(sent, "A6"),
               restart = Position(sent, "3D"), relock = Position(sent, "3A", 1);
    // Position() gives -1 for a missing request. As the first is at least 0 and each later one
    // must be greater, this chain also proves that all five were sent.
    EXPECT_GE(stop, 0);
    EXPECT_LT(stop, unlock);
    EXPECT_LT(unlock, sensor);
    EXPECT_LT(sensor, restart);
    EXPECT_LT(restart, relock);
    // The relock carries 01, the value placed in table byte 44, and not the 0F that SwitchLock
    // sends.
    EXPECT_EQ(sim.Control("last 0x3A"), "ok 01");
    // Send() must give the communication lock back, or later commands would be turned away.
    EXPECT_FALSE(access_.lock().IsHeld());
  }
}

TEST_F(AutoCalibrationTest, AFailedSwitchWriteStillPutsTheLockBack) {
  // The fault covers every A6 request, so the session is not opened here and goes straight to the
  // send.
  test::SimLogger& sim = PlugRecordingLocked({"kind=status,cmd=0xA6,count=0"});
  AutoCalibrationSession session(access_, kIdA);
  ui_.answers = {MessageAnswer::Yes};
  const AutoCalibrationResult result = session.Send(false);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.code, -8);
  EXPECT_FALSE(result.switchWritten);
  EXPECT_TRUE(result.lockRestored);
  // No power cycle for a switch the sensor did not take.
  EXPECT_EQ(Texts(), (std::vector<std::string>{kErased + "\n\n" + kQuestion, kFailed}));
  EXPECT_EQ(Words(sim.Control("get lcd")).back(), "lock=1");
  EXPECT_EQ(sim.Control("get autocal"), "ok 180");
  // The recording was stopped before the failed write and is not started again, so the logger ends
  // up locked but idle.
  EXPECT_EQ(sim.Control("get state"), "ok idle");
}

TEST_F(AutoCalibrationTest, AFailedRelockIsAFailureEvenAfterASuccessfulRestart) {
  // The unlock passes, every later lock write is refused.
  test::SimLogger& sim = PlugRecordingLocked({"kind=status,cmd=0x3A,skip=1,count=0"});
  AutoCalibrationSession session(access_, kIdA);
  ui_.answers = {MessageAnswer::Yes};
  const AutoCalibrationResult result = session.Send(false);
  EXPECT_TRUE(result.restarted);
  EXPECT_FALSE(result.lockRestored);
  // A good restart is not enough for ok(): the lock must be back as well. The logger still keeps
  // the new switch value and goes on recording, as the last two checks show.
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(Texts().back(), kFailed);
  EXPECT_EQ(sim.Control("get state"), "ok recording");
  EXPECT_EQ(sim.Control("get autocal"), "ok 0");
}

TEST_F(AutoCalibrationTest, AnsweringNoSendsNothing) {
  // Plugged without the helper, so the logger has no records and the shorter question is expected.
  test::SimLogger& sim = Plug(kIdA, 1);
  FindAndSelect({kIdA});
  sim.ControlOk("log clear");
  AutoCalibrationSession session(access_, kIdA);
  int changes = 0;
  session.SetStateListener([&] { ++changes; });
  ui_.answers = {MessageAnswer::No};
  const AutoCalibrationResult result = session.Send(false);
  EXPECT_TRUE(result.declined);
  EXPECT_FALSE(session.sending());
  // The listener is called twice even for a declined send, and sending() is false again once
  // Send() has returned.
  EXPECT_EQ(changes, 2);
  // Without records the question says nothing about erasing.
  EXPECT_EQ(Texts(), std::vector<std::string>{kQuestion});
  EXPECT_EQ(Commands(sim), std::vector<std::string>{"34"});  // only the record count
  EXPECT_EQ(sim.Control("get autocal"), "ok 180");
}

TEST_F(AutoCalibrationTest, AFailedReadAtOpeningSaysSoAndStartsWithOn) {
  test::SimOptions refusing;
  refusing.faults = {"kind=status,cmd=0xA6,count=0"};
  Plug(kIdA, 1, refusing);
  FindAndSelect({kIdA});
  AutoCalibrationSession session(access_, kIdA);
  EXPECT_FALSE(session.Open());
  // The failed read leaves no value to show, so the session falls back to on.
  EXPECT_TRUE(session.startOn());
  EXPECT_EQ(Texts(), std::vector<std::string>{"設定の取得に失敗しました。"});
}

}  // namespace
}  // namespace aq50::device_settings
