// The retrying wrappers against a virtual logger: how many requests reach the
// logger, which pauses are made between them, and what comes back. The pauses
// are recorded rather than slept, except in the one test that shows the real
// pause delivering events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KvAq50Com.h"
#include "device_access.h"
#include "sim_logger.h"

namespace aq50::device {
namespace {

// Requests the logger has received so far.
int RequestCount(test::SimLogger& sim) {
  // The reply has the form "ok 12"; the check looks for the leading "ok " and substr(3) drops it
  // before the number is parsed. ADD_FAILURE is used because the fatal ASSERT macros need a
  // function that returns void.
  const std::string reply = sim.Control("requests");
  if (reply.rfind("ok ", 0) != 0) ADD_FAILURE() << "requests: " << reply;
  return std::stoi(reply.substr(3));
}

class WrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The logger is identified through the library itself, not through access_, so pauses_ is
    // still empty when a test starts. The logger has received requests by then, which is why tests
    // compare RequestCount before and after a call instead of expecting absolute numbers.
    sim_ = std::make_unique<test::SimLogger>(dir_.path(), test::SimOptions{});
    uint16_t model = 0;
    char name[33] = {};
    ASSERT_EQ(KvAq50Com_GetConctMachInfo(sim_->com(), &id_, &model, name), KVAQ50_OK);
  }

  test::SimLogger& sim() { return *sim_; }
  uint32_t id() const { return id_; }
  int port() const { return sim_->com(); }

  ScriptedUserInterface ui_;
  std::vector<int> pauses_;
  // Declared after ui_ and pauses_ because it is built from both. The recording function returns
  // at once, so a row expecting three pauses of 2600 ms doesn't take 7.8 s.
  DeviceAccess access_{ui_, [this](int ms) { pauses_.push_back(ms); }};

 private:
  // Declared before sim_, so the logger is destroyed while its directory object still exists.
  test::PortDir dir_;
  std::unique_ptr<test::SimLogger> sim_;
  uint32_t id_ = 0;
};

// One row of the retry table: the fault to inject, the wrapper to call, and the expected result,
// request count and pauses.
struct WrapperCase {
  const char* name;
  const char* fault;  // null: the logger answers normally
  // Receives both the ID and the port because identification addresses a port, while the other
  // wrappers in the table take a logger ID.
  std::function<int32_t(DeviceAccess&, uint32_t id, int port)> call;
  int32_t result;
  int requests;
  // A pause follows each failed attempt, the last one included: three failures give three entries,
  // and a success on the second attempt gives one.
  std::vector<int> pauses;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes, so it must stay in the namespace of WrapperCase.
void PrintTo(const WrapperCase& c, std::ostream* os) { *os << c.name; }

// Shared by the table and the real-pause test so that both send the same request, command 0x3D.
// The tests look at attempts and results, not at these settings.
int32_t StartRecording(DeviceAccess& a, uint32_t id) {
  return a.SetRecTblRecStart(id, 60, 0, 0, 0, 0x80, 0, 0, 0, 0, 0xF000, 0xF000, 0, 0xEEEE, 0xEEEE, 0, 0xEEEE, 0xEEEE,
                             0);
}

const std::vector<int> k3x100{100, 100, 100};
const std::vector<int> k3x2600{2600, 2600, 2600};

// In a fault, cmd limits it to one command; count=0 keeps it active for all attempts, and count=1
// spends it on the first. Status 0x09 comes back as KVAQ50_ERR_RECORDING, 0x15 as
// KVAQ50_ERR_REJECTED and a bad sum as KVAQ50_ERR_SUM. For calibration and history writes a
// recording refusal ends the retries at once, whereas other wrappers repeat it.
const WrapperCase kWrapperCases[] = {
    {"CalibrationWriteRefusedWhileRecordingIsSentOnce", "kind=status,value=0x09,cmd=0x5B,count=0",
     [](DeviceAccess& a, uint32_t id, int) { return a.SetCalibrationCh1(id, 0, 1000, 0); }, KVAQ50_ERR_RECORDING, 1,
     {}},
    {"CalibrationWriteRejectedIsSentThreeTimesWithLongPauses", "kind=status,value=0x15,cmd=0x5B,count=0",
     [](DeviceAccess& a, uint32_t id, int) { return a.SetCalibrationCh2Ch3(id, 0, 1000, 0, 1000, 0); },
     KVAQ50_ERR_REJECTED, 3, k3x2600},
    {"CalibrationReadRefusedWhileRecordingIsAskedOnce", "kind=status,value=0x09,cmd=0x5C,count=0",
     [](DeviceAccess& a, uint32_t id, int) {
       int32_t t = 0;
       int16_t s = 0, i = 0;
       return a.GetCalibrationCh1(id, &t, &s, &i);
     },
     KVAQ50_ERR_RECORDING, 1, {}},
    {"CalibrationReadWithBadAnswersIsAskedThreeTimes", "kind=bad-sum,cmd=0x5C,count=0",
     [](DeviceAccess& a, uint32_t id, int) {
       // A bad checksum is retried here, while a recording refusal of the other calibration read
       // ends after one request: the kind of failure decides, not just the command.
       int32_t t = 0;
       int16_t s2 = 0, i2 = 0, s3 = 0, i3 = 0;
       return a.GetCalibrationCh2Ch3(id, &t, &s2, &i2, &s3, &i3);
     },
     KVAQ50_ERR_SUM, 3, k3x2600},
    {"HistoryWriteRefusedWhileRecordingIsSentOnce", "kind=status,value=0x09,cmd=0x5D,count=0",
     [](DeviceAccess& a, uint32_t id, int) {
       const uint8_t block[80] = {};
       return a.SetHistoryCh1(id, block);
     },
     KVAQ50_ERR_RECORDING, 1, {}},
    {"HistoryReadRefusedWhileRecordingIsAskedThreeTimes", "kind=status,value=0x09,cmd=0x5E,count=0",
     [](DeviceAccess& a, uint32_t id, int) {
       // The history read repeats a recording refusal, unlike the history write above, so the two
       // directions can't share one retry rule.
       uint8_t block[80] = {};
       return a.GetHistoryCh2Ch3(id, block);
     },
     KVAQ50_ERR_RECORDING, 3, k3x100},
    {"RecordingStartRefusedWhileRecordingIsSentThreeTimes", "kind=status,value=0x09,cmd=0x3D,count=0",
     [](DeviceAccess& a, uint32_t id, int) { return StartRecording(a, id); }, KVAQ50_ERR_RECORDING, 3, k3x100},
    {"RecordingStopRefusedIsSentThreeTimes", "kind=status,value=0x09,cmd=0x32,count=0",
     [](DeviceAccess& a, uint32_t id, int) { return a.RecStop(id); }, KVAQ50_ERR_RECORDING, 3, k3x100},
    {"AutoCalibrationReadIsAskedFiveTimes", "kind=status,value=0x15,cmd=0xA6,count=0",
     [](DeviceAccess& a, uint32_t id, int) {
       // This read has its own schedule of five attempts with 300 ms pauses, so a complete failure
       // costs 1500 ms of pausing.
       int32_t on = 0;
       return a.GetAutoCalibSetting(id, &on);
     },
     KVAQ50_ERR_REJECTED, 5, {300, 300, 300, 300, 300}},
    {"SettingsTableReadIsAskedThreeTimes", "kind=status,value=0x15,cmd=0x55,count=0",
     [](DeviceAccess& a, uint32_t id, int) {
       uint8_t table[192] = {};
       return a.GetRecTbl(id, table);
     },
     KVAQ50_ERR_REJECTED, 3, k3x100},
    {"IdentificationIsTriedThreeTimes", "kind=status,value=0x15,cmd=0x55,count=0",
     [](DeviceAccess& a, uint32_t, int port) {
       // The outputs are local since the fixture already knows the logger. Identification is
       // stopped by a fault on 0x55, the same command that the settings table read uses.
       uint32_t id = 0;
       uint16_t model = 0;
       char name[33] = {};
       return a.GetConctMachInfo(port, &id, &model, name);
     },
     KVAQ50_ERR_REJECTED, 3, k3x100},
    {"LoggerNameWriteIsSentThreeTimes", "kind=status,value=0x15,cmd=0x60,count=0",
     [](DeviceAccess& a, uint32_t id, int) { return a.SetMacName(id, "Lab"); }, KVAQ50_ERR_REJECTED, 3, k3x100},
    {"ButtonLockAnsweredOnTheSecondAttemptStops", "kind=bad-sum,cmd=0x3A,count=1",
     [](DeviceAccess& a, uint32_t id, int) { return a.SwitchLock(id, true); }, KVAQ50_OK, 2, {100}},
    {"PressureWriteAnsweredAtOnceIsSentOnce", nullptr,
     [](DeviceAccess& a, uint32_t id, int) { return a.SetAirPressureSetting(id, 1013); }, KVAQ50_OK, 1, {}},
    {"LiveReadingsAreAskedOnce", "kind=status,value=0x15,cmd=0x33,count=0",
     [](DeviceAccess& a, uint32_t id, int) {
       // Live readings and the battery state return their first failure without a pause, so the
       // caller gets the rejection after a single request.
       uint16_t c1 = 0, c2 = 0, c3 = 0;
       return a.GetCurrent(id, &c1, &c2, &c3);
     },
     KVAQ50_ERR_REJECTED, 1, {}},
    {"BatteryIsAskedOnce", "kind=status,value=0x15,cmd=0x39,count=0",
     [](DeviceAccess& a, uint32_t id, int) {
       uint16_t v = 0, s = 0;
       return a.GetBattery(id, &v, &s);
     },
     KVAQ50_ERR_REJECTED, 1, {}},
};

// Combines the fixture's fresh logger and recorder with one table row, so neither faults nor
// pauses carry over between rows.
class RetryTable : public WrapperTest, public ::testing::WithParamInterface<WrapperCase> {};

TEST_P(RetryTable, RequestsPausesAndResult) {
  const WrapperCase& c = GetParam();
  // The fault is set after SetUp has identified the logger; set earlier, the rows that fault
  // command 0x55 would already fail there.
  if (c.fault != nullptr) sim().ControlOk(std::string("fault ") + c.fault);
  // Taken just before the call, so the difference afterwards counts the wrapper's requests and not
  // those of SetUp.
  const int before = RequestCount(sim());
  EXPECT_EQ(c.call(access_, id(), port()), c.result);
  EXPECT_EQ(RequestCount(sim()) - before, c.requests);
  EXPECT_EQ(pauses_, c.pauses);
  EXPECT_TRUE(ui_.messages.empty()) << "wrappers never show anything";
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Wrappers, RetryTable, ::testing::ValuesIn(kWrapperCases),
                         [](const ::testing::TestParamInfo<WrapperCase>& param) { return param.param.name; });

TEST_F(WrapperTest, ReceiveStatusWithoutATransferIsAskedThreeTimesWithShortPauses) {
  // Starting from 7 shows that the failing call really writes zeros to both counters.
  uint16_t total = 7, done = 7;
  const int before = RequestCount(sim());
  EXPECT_EQ(access_.GetRcvStatus(id(), &total, &done), KVAQ50_ERR_NO_TRANSFER);
  // No request reaches the logger here, so the three recorded pauses are the evidence of three
  // attempts.
  EXPECT_EQ(pauses_, (std::vector<int>{10, 10, 10}));
  EXPECT_EQ(RequestCount(sim()), before) << "the counters are the library's own";
  EXPECT_EQ(total, 0);
  EXPECT_EQ(done, 0);
}

TEST_F(WrapperTest, ButtonLockSendsFifteenToLockAndZeroToUnlock) {
  ASSERT_EQ(access_.SwitchLock(id(), true), KVAQ50_OK);
  // The control reply shows the payload of the last 0x3A command in hex, so 0F is fifteen.
  EXPECT_EQ(sim().Control("last 0x3a"), "ok 0F");
  ASSERT_EQ(access_.SwitchLock(id(), false), KVAQ50_OK);
  EXPECT_EQ(sim().Control("last 0x3a"), "ok 00");
  EXPECT_TRUE(pauses_.empty());
}

TEST_F(WrapperTest, SuccessfulCallsPassTheLoggersAnswerThrough) {
  uint8_t table[192] = {};
  ASSERT_EQ(access_.GetRecTbl(id(), table), KVAQ50_OK);
  // The table holds the ID in bytes 45 to 48, lowest byte first: 78 56 34 12 would give
  // 0x12345678. The top byte is cast before the shift because, promoted to a signed int, a value
  // of 0x80 or more would be shifted into the sign bit.
  const uint32_t tableId = table[45] | (table[46] << 8) | (table[47] << 16) | (static_cast<uint32_t>(table[48]) << 24);
  EXPECT_EQ(tableId, id());
  // Starts at 0 so that the expected 1 has to come from the logger.
  int32_t on = 0;
  ASSERT_EQ(access_.GetAutoCalibSetting(id(), &on), KVAQ50_OK);
  EXPECT_EQ(on, 1);
  EXPECT_TRUE(pauses_.empty());
}

TEST(WrapperRealPause, RetriesSleepWithoutDeliveringEvents) {
  // The real pause is a sleep of the thread the wrapper runs on (the device
  // worker): nothing of that thread's event loop runs between attempts.
  test::PortDir dir;
  test::SimOptions options;
  // The fault is present from the start but names command 0x3D, so the identification below still
  // succeeds.
  options.faults = {"kind=status,value=0x09,cmd=0x3D,count=0"};
  test::SimLogger sim(dir.path(), options);
  uint32_t id = 0;
  uint16_t model = 0;
  char name[33] = {};
  ASSERT_EQ(KvAq50Com_GetConctMachInfo(sim.com(), &id, &model, name), KVAQ50_OK);

  ScriptedUserInterface ui;
  // Without a second argument DeviceAccess uses its real pause instead of a recorder.
  DeviceAccess access(ui);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  // A 10 ms timer would fire many times in 300 ms if events were delivered, so zero ticks is a
  // clear result and not a matter of timing.
  timer.start(10);
  QElapsedTimer took;
  took.start();
  const int before = RequestCount(sim);
  EXPECT_EQ(StartRecording(access, id), KVAQ50_ERR_RECORDING);
  // Read before the timer is stopped and the logger is queried again, so the time covers the
  // wrapper call and not those later steps.
  const qint64 tookMs = took.elapsed();
  timer.stop();
  EXPECT_EQ(RequestCount(sim) - before, 3);
  EXPECT_GE(tookMs, 300) << "three pauses of 100 ms after the three failed attempts";
  EXPECT_EQ(ticks, 0) << "no events were delivered during the pauses";
}

}  // namespace
}  // namespace aq50::device
