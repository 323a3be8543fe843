// Automatic calibration of the CO2 sensor: the whole stop / unlock / write /
// power-cycle / restart / relock sequence on a recording, locked logger,
// checked on the logger; a failure midway still puts the lock back. Driven
// directly (each call done when it returns), and on the device worker with
// the real clock: the busy device before the sequence and during the power
// cycle.
#include <QElapsedTimer>
#include <optional>

#include "KvAq50Com.h"
#include "text_ids.h"

#include "auto_calibration_session.h"
#include "settings_fixture.h"
#include "worker_access.h"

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

  // The session's calls, each done when it returns without the worker.
  static bool OpenNow(AutoCalibrationSession& session) {
    std::optional<bool> read;
    session.Open([&read](bool ok) { read = ok; });
    EXPECT_TRUE(read.has_value());
    return read.value_or(false);
  }
  static AutoCalibrationResult SendNow(AutoCalibrationSession& session, bool on) {
    std::optional<AutoCalibrationResult> result;
    session.Send(on, [&result](const AutoCalibrationResult& r) { result = r; });
    EXPECT_TRUE(result.has_value());
    return result.value_or(AutoCalibrationResult{});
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
  const Row rows[] = {{"off", 180, false, 0}, {"on", 0, true, 180}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    sims_.clear();
    list_.Clear();
    ui_.messages.clear();
    test::SimLogger& sim = PlugRecordingLocked();
    sim.ControlOk("set autocal " + std::to_string(r.registerBefore));
    AutoCalibrationSession session(access_, kIdA);
    ASSERT_TRUE(OpenNow(session));
    EXPECT_EQ(session.startOn(), r.registerBefore != 0);
    sim.ControlOk("log clear");

    ui_.answers = {MessageAnswer::Yes};
    const AutoCalibrationResult result = SendNow(session, r.on);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.restarted);
    EXPECT_TRUE(result.lockRestored);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kErased + "\n\n" + kQuestion, kPowerOff, kPowerOn, "設定は終了しました。"}));
    EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::YesNoDefaultNo);
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Question);

    EXPECT_EQ(sim.Control("get autocal"), "ok " + std::to_string(r.registerAfter));
    EXPECT_EQ(sim.Control("get state"), "ok recording");
    EXPECT_EQ(Words(sim.Control("get lcd")).back(), "lock=1");
    EXPECT_LT(std::stoi(Words(sim.Control("get records")).at(0)), 50);
    // Stop, unlock, switch, restart, relock: in that order.
    const std::vector<std::string> sent = Commands(sim);
    const long stop = Position(sent, "32"), unlock = Position(sent, "3A"), sensor = Position(sent, "A6"),
               restart = Position(sent, "3D"), relock = Position(sent, "3A", 1);
    EXPECT_GE(stop, 0);
    EXPECT_LT(stop, unlock);
    EXPECT_LT(unlock, sensor);
    EXPECT_LT(sensor, restart);
    EXPECT_LT(restart, relock);
    EXPECT_EQ(sim.Control("last 0x3A"), "ok 01");
    EXPECT_FALSE(access_.lock().IsHeld());
  }
}

TEST_F(AutoCalibrationTest, AFailedSwitchWriteStillPutsTheLockBack) {
  test::SimLogger& sim = PlugRecordingLocked({"kind=status,cmd=0xA6,count=0"});
  AutoCalibrationSession session(access_, kIdA);
  ui_.answers = {MessageAnswer::Yes};
  const AutoCalibrationResult result = SendNow(session, false);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.code, -8);
  EXPECT_FALSE(result.switchWritten);
  EXPECT_TRUE(result.lockRestored);
  // No power cycle for a switch the sensor did not take.
  EXPECT_EQ(Texts(), (std::vector<std::string>{kErased + "\n\n" + kQuestion, kFailed}));
  EXPECT_EQ(Words(sim.Control("get lcd")).back(), "lock=1");
  EXPECT_EQ(sim.Control("get autocal"), "ok 180");
  EXPECT_EQ(sim.Control("get state"), "ok idle");
}

TEST_F(AutoCalibrationTest, AFailedRelockIsAFailureEvenAfterASuccessfulRestart) {
  // The unlock passes, every later lock write is refused.
  test::SimLogger& sim = PlugRecordingLocked({"kind=status,cmd=0x3A,skip=1,count=0"});
  AutoCalibrationSession session(access_, kIdA);
  ui_.answers = {MessageAnswer::Yes};
  const AutoCalibrationResult result = SendNow(session, false);
  EXPECT_TRUE(result.restarted);
  EXPECT_FALSE(result.lockRestored);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(Texts().back(), kFailed);
  EXPECT_EQ(sim.Control("get state"), "ok recording");
  EXPECT_EQ(sim.Control("get autocal"), "ok 0");
}

TEST_F(AutoCalibrationTest, AnsweringNoSendsNothing) {
  test::SimLogger& sim = Plug(kIdA, 1);
  FindAndSelect({kIdA});
  sim.ControlOk("log clear");
  AutoCalibrationSession session(access_, kIdA);
  int changes = 0;
  session.SetStateListener([&] { ++changes; });
  ui_.answers = {MessageAnswer::No};
  const AutoCalibrationResult result = SendNow(session, false);
  EXPECT_TRUE(result.declined);
  EXPECT_FALSE(session.sending());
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
  EXPECT_FALSE(OpenNow(session));
  EXPECT_TRUE(session.startOn());
  EXPECT_EQ(Texts(), std::vector<std::string>{"設定の取得に失敗しました。"});
}


// On the device worker: the call returns at once, every pause between link
// calls is on the worker, and the outcome and the messages are those of the
// direct run.
TEST_F(AutoCalibrationTest, OnTheWorkerTheSequenceRunsThereAndEndsAsDirectly) {
  test::SimLogger& sim = PlugRecordingLocked();
  test::WorkerAccess worker(ui_);
  AutoCalibrationSession session(worker.access(), kIdA);
  std::optional<bool> read;
  session.Open([&read](bool ok) { read = ok; });
  EXPECT_FALSE(read.has_value());
  EXPECT_TRUE(session.sending());
  ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return read.has_value(); }));
  EXPECT_TRUE(*read);
  EXPECT_FALSE(session.sending());

  ui_.answers = {MessageAnswer::Yes};
  std::optional<AutoCalibrationResult> result;
  session.Send(false, [&result](const AutoCalibrationResult& r) { result = r; });
  EXPECT_FALSE(result.has_value());
  ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->ok());
  EXPECT_TRUE(worker.PausedOnlyOnWorker());
  EXPECT_FALSE(session.sending());
  EXPECT_EQ(Texts(), (std::vector<std::string>{kErased + "\n\n" + kQuestion, kPowerOff, kPowerOn, "設定は終了しました。"}));
  EXPECT_EQ(sim.Control("get autocal"), "ok 0");
  EXPECT_EQ(sim.Control("get state"), "ok recording");
  EXPECT_EQ(Words(sim.Control("get lcd")).back(), "lock=1");
  EXPECT_FALSE(worker.access().IsBusy());
}

// Other device work that outlasts the wait: before the sequence nothing is
// sent after the busy message; during the power cycle the restart cannot
// start, and the user hears that the send failed, with the logger left
// stopped and unlocked as it was before the restart.
TEST_F(AutoCalibrationTest, OnTheWorkerABusyDeviceIsToldAfterTheWait) {
  const std::string kBusy = "別の処理が通信中のため、通信できませんでした。 もう一度実行してください。";
  {
    SCOPED_TRACE("before the sequence");
    test::SimLogger& sim = PlugRecordingLocked();
    test::WorkerAccess worker(ui_);
    AutoCalibrationSession session(worker.access(), kIdA);
    bool occupied = false;
    worker.Occupy(kIdA, 2500, occupied);
    QElapsedTimer waited;
    waited.start();
    std::optional<AutoCalibrationResult> result;
    session.Send(false, [&result](const AutoCalibrationResult& r) { result = r; });
    ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return result.has_value(); }));
    EXPECT_GE(waited.elapsed(), 1000);
    EXPECT_TRUE(result->busy);
    EXPECT_FALSE(session.sending());
    EXPECT_EQ(Texts(), std::vector<std::string>{kBusy});
    ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return occupied; }));
    for (const std::string& code : Commands(sim)) EXPECT_EQ(code, "33");  // only the other work's reads
    EXPECT_EQ(sim.Control("get state"), "ok recording");
  }
  sims_.clear();
  list_.Clear();
  ui_.messages.clear();
  {
    SCOPED_TRACE("during the power cycle");
    test::SimLogger& sim = PlugRecordingLocked();
    test::WorkerAccess worker(ui_);
    AutoCalibrationSession session(worker.access(), kIdA);
    bool occupied = false;
    worker.OnMessage([&](const Notice& notice) {
      if (notice.id == kTextPowerOn) worker.Occupy(kIdA, 2500, occupied);
    });
    ui_.answers = {MessageAnswer::Yes};
    std::optional<AutoCalibrationResult> result;
    session.Send(false, [&result](const AutoCalibrationResult& r) { result = r; });
    ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return result.has_value() && occupied; }));
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(result->code, KVAQ50_ERR_PORT_BUSY);
    EXPECT_TRUE(result->switchWritten);
    EXPECT_FALSE(result->restarted);
    EXPECT_FALSE(result->lockRestored);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kErased + "\n\n" + kQuestion, kPowerOff, kPowerOn, kBusy, kFailed}));
    EXPECT_EQ(sim.Control("get autocal"), "ok 0");
    EXPECT_EQ(sim.Control("get state"), "ok idle");
    EXPECT_EQ(Words(sim.Control("get lcd")).back(), "lock=0");
  }
}

}  // namespace
}  // namespace aq50::device_settings
