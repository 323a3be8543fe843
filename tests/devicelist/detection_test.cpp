// Device detection end to end: virtual loggers are plugged in, unplugged,
// replaced, made to fail or to be another model, and the list, the view, the
// connection count file and the messages follow. Polls are driven directly,
// one call a tick.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "KvAq50Com.h"
#include "device_detection.h"
#include "download_prefs.h"
#include "fake_view.h"
#include "sim_logger.h"
#include "string_table.h"
#include "text_ids.h"
#include "folders.h"

namespace aq50::devicelisttest {
namespace {

constexpr uint32_t kIdA = 0x00A50001;
constexpr uint32_t kIdB = 0x00A50002;
constexpr uint32_t kIdC = 0x00A50003;

int RequestCount(test::SimLogger& sim) {
  const std::string reply = sim.Control("requests");
  if (reply.rfind("ok ", 0) != 0) ADD_FAILURE() << "requests: " << reply;
  return std::stoi(reply.substr(3));
}

class DetectionTest : public ::testing::Test {
 protected:
  test::SimLogger& Plug(uint32_t id, int com, std::vector<std::string> extraArgs = {},
                        std::vector<std::string> faults = {}) {
    test::SimOptions options;
    options.id = id;
    options.com = com;
    options.extraArgs = std::move(extraArgs);
    options.faults = std::move(faults);
    sims_.push_back(std::make_unique<test::SimLogger>(ports_.path(), options));
    return *sims_.back();
  }

  std::vector<uint32_t> Serials() const {
    std::vector<uint32_t> out;
    for (const DeviceEntry& entry : list_) out.push_back(entry.serial);
    return out;
  }

  // The content of the connection count file, or "(none)".
  static std::string CountFile() {
    QFile file(ConnectionCountFilePath());
    if (!file.open(QIODevice::ReadOnly)) return "(none)";
    return file.readAll().toStdString();
  }

  std::vector<QString> MessageTexts() const {
    std::vector<QString> out;
    for (const auto& m : ui_.messages) out.push_back(m.text);
    return out;
  }

  test::PortDir ports_;
  ScriptedUserInterface ui_;
  device::DeviceAccess access_{ui_};
  DeviceList list_;
  FakeView view_{list_};
  DeviceDetection detection_{list_, access_, view_, view_};
  std::vector<std::unique_ptr<test::SimLogger>> sims_;
};

// ---- Full search at start-up and on command ----------------------------------

TEST_F(DetectionTest, StartUpWithoutLoggersListsNothingAndTheCommandSaysSo) {
  detection_.StartUp();
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(view_.fills, 1);
  EXPECT_EQ(view_.shownIndex, FakeView::kPaneClear);
  EXPECT_TRUE(ui_.messages.empty()) << "the start-up search shows nothing";

  detection_.SearchDevices(true);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, QStringLiteral("データロガーは接続されていません。"));
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Information);
  EXPECT_FALSE(access_.lock().IsHeld());
}

TEST_F(DetectionTest, StartUpWithOneLoggerReadsItSelectsItAndShowsIt) {
  test::SimLogger& sim = Plug(kIdA, 1, {"--name", "\x91\x71\x8c\xc9-1"});  // 倉庫-1
  sim.ControlOk("set battery 287");
  // The channel names of the table: one of 16 bytes, one in Shift_JIS, one empty.
  sim.ControlOk("set table 64 4142434445464748494A4B4C4D4E4F50" "89B79378");
  sim.ControlOk("set table 168 00F153650604E7FF");  // adjusted at 1700000000: slope 1030, intercept -25
  sim.ControlOk("set table 184 DE03D4FEED03DC05");  // 990 / -300, 1005 / 1500

  detection_.StartUp();
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(view_.items, (std::vector<QString>{QStringLiteral("倉庫-1")}));
  EXPECT_EQ(view_.selected, (std::set<int>{0}));
  EXPECT_EQ(view_.shownIndex, 0);
  EXPECT_TRUE(ui_.messages.empty());

  const DeviceEntry& e = list_[0];
  const std::string tableHex = sim.Control("get table");
  QByteArray table = QByteArray::fromHex(QByteArray::fromStdString(tableHex.substr(3)));
  ASSERT_EQ(table.size(), 192);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(e.table.data()), 192), table);
  EXPECT_EQ(e.ChannelNameText(1), QStringLiteral("ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(e.ChannelNameText(2), QStringLiteral("温度"));
  EXPECT_EQ(e.ChannelNameText(3), QStringLiteral("Humidity"));  // the logger's own default, untouched
  EXPECT_EQ(e.adjustTime, 1700000000u);
  EXPECT_EQ(e.ch1Slope, 1030);
  EXPECT_EQ(e.ch1Intercept, -25);
  EXPECT_EQ(e.ch2Slope, 990);
  EXPECT_EQ(e.ch2Intercept, -300);
  EXPECT_EQ(e.ch3Slope, 1005);
  EXPECT_EQ(e.ch3Intercept, 1500);
  EXPECT_EQ(e.ch1SlopeSpare, 0);
  EXPECT_EQ(e.ch1InterceptSpare, 0);
  EXPECT_EQ(e.batteryVoltage, 287);
  EXPECT_EQ(e.ch1CorrectionState, 0);
  EXPECT_EQ(e.ch23CorrectionState, 0);
  EXPECT_EQ(e.SaveFolder(), DefaultDataFolder() + QStringLiteral("/00A50001"));
  EXPECT_EQ(e.selected, 0) << "only the selection query sets the flag";
}

TEST_F(DetectionTest, StartUpWithTwoLoggersListsThemInPortOrderAndClearsThePane) {
  Plug(kIdB, 1);
  Plug(kIdA, 2);
  detection_.StartUp();
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdB, kIdA}));
  EXPECT_EQ(view_.items.size(), 2u);
  EXPECT_TRUE(view_.selected.empty());
  EXPECT_EQ(view_.shownIndex, FakeView::kPaneClear);
  EXPECT_EQ(detection_.lastBridgeCount(), 0) << "a search leaves the last bridge count alone";
}

TEST_F(DetectionTest, FailedBatteryAndHistoryQueriesStillListTheLogger) {
  Plug(kIdA, 1, {}, {"kind=status,value=0x15,cmd=0x39,count=0", "kind=status,value=0x09,cmd=0x5E,count=0"});
  detection_.SearchDevices(true);
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(list_[0].batteryVoltage, kNoBatteryReading);
  EXPECT_EQ(list_[0].ch23CorrectionState, KVAQ50_ERR_RECORDING);
  EXPECT_TRUE(ui_.messages.empty()) << "the scan counts them as answered";
}

TEST_F(DetectionTest, SearchWithALoggerThatDoesNotAnswerSaysCommunicationFailed) {
  Plug(kIdA, 1);
  Plug(kIdB, 2, {}, {"kind=status,value=0x15,cmd=0x55,skip=3,count=0"});
  detection_.SearchDevices(true);
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(view_.shownIndex, 0);
  EXPECT_EQ(MessageTexts(), (std::vector<QString>{QStringLiteral("通信に失敗しました。")}));
}

TEST_F(DetectionTest, SearchWhileAnotherCommunicationHoldsTheLockSaysBusy) {
  Plug(kIdA, 1);
  detection_.StartUp();
  ASSERT_TRUE(access_.lock().TryAcquire(0));
  detection_.SearchDevices(true);
  EXPECT_EQ(MessageTexts(), (std::vector<QString>{res::Text(kTextBusy)}));
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA})) << "the list is left as it was";
  detection_.SearchDevices(false);
  EXPECT_EQ(ui_.messages.size(), 1u) << "without messages the search just stops";
  access_.lock().Release();
}

// ---- The poll ---------------------------------------------------------------------

TEST_F(DetectionTest, LoggerPluggedInWhileRunningIsListedAfterOnePoll) {
  detection_.StartUp();
  Plug(kIdA, 1);
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(view_.selected, (std::set<int>{0}));
  EXPECT_EQ(view_.shownIndex, 0);
  EXPECT_EQ(CountFile(), "1\n");
  EXPECT_EQ(detection_.lastBridgeCount(), 1);
  EXPECT_FALSE(access_.lock().IsHeld());
  EXPECT_FALSE(access_.lock().IsScanInProgress());
}

TEST_F(DetectionTest, UnpluggingEmptiesTheListAndEveryPollWritesZero) {
  test::SimLogger& sim = Plug(kIdA, 1);
  detection_.StartUp();
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));

  sim.ControlOk("unplug");
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_TRUE(list_.empty());
  EXPECT_TRUE(view_.items.empty());
  EXPECT_EQ(view_.shownIndex, FakeView::kPaneClear);
  EXPECT_EQ(CountFile(), "0\n");

  ASSERT_TRUE(QFile::remove(ConnectionCountFilePath()));
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(CountFile(), "0\n") << "rewritten while nothing is connected";
}

TEST_F(DetectionTest, UnchangedBridgeCountCostsNoRequest) {
  test::SimLogger& sim = Plug(kIdA, 1);
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  const int fills = view_.fills;
  const int before = RequestCount(sim);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(RequestCount(sim), before);
  EXPECT_EQ(view_.fills, fills) << "the control is not rebuilt";
}

TEST_F(DetectionTest, LoggerWhoseTableCannotBeReadIsRetriedEveryPollUntilItAnswers) {
  // The identification passes, every later table read fails: first the table
  // read after identification, then the identification itself.
  test::SimLogger& sim = Plug(kIdA, 1, {}, {"kind=status,value=0x15,cmd=0x55,skip=3,count=0"});
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(detection_.lastBridgeCount(), 0) << "not updated, so the next poll scans again";
  EXPECT_EQ(CountFile(), "1\n");

  const int before = RequestCount(sim);
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_TRUE(list_.empty());
  EXPECT_GT(RequestCount(sim), before) << "the port was tried again";

  sim.ControlOk("clear");
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(detection_.lastBridgeCount(), 1);
  EXPECT_TRUE(ui_.messages.empty()) << "the poll never shows a message";
}

TEST_F(DetectionTest, AnotherModelIsIgnoredWithoutFailure) {
  test::SimLogger& other = Plug(kIdB, 1, {"--model", "1200"});
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(detection_.lastBridgeCount(), 1) << "the scan succeeded";
  const int before = RequestCount(other);
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(RequestCount(other), before) << "no scan again";

  detection_.SearchDevices(true);
  EXPECT_TRUE(list_.empty());
  EXPECT_TRUE(ui_.messages.empty()) << "no 'communication failed'";
}

TEST_F(DetectionTest, ReplugOnAnotherPortKeepsSerialAndSaveFolder) {
  // Characters Shift_JIS cannot hold must come through unchanged.
  const QString folder = QStringLiteral("/srv/co2/Grüße-数据");
  DownloadPrefs::setSaveFolder(QStringLiteral("00A50003"), folder);

  test::SimLogger& sim = Plug(kIdC, 2);
  detection_.StartUp();
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdC}));
  EXPECT_EQ(list_[0].SaveFolder(), folder);

  sim.ControlOk("unplug");
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_TRUE(list_.empty());
  sim.ControlOk("plug 5");
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdC}));
  EXPECT_EQ(list_[0].SaveFolder(), folder);
}

TEST_F(DetectionTest, StoredSaveFolderTooLongInUtf8GivesTheDefault) {
  // 200 bytes in Shift_JIS, but more than 259 in UTF-8.
  DownloadPrefs::setSaveFolder(QStringLiteral("00A50001"), QStringLiteral("/srv/") + QString(100, QChar(u'表')));
  Plug(kIdA, 1);
  detection_.StartUp();
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(list_[0].SaveFolder(), DefaultDataFolder() + QStringLiteral("/00A50001"));
}

TEST_F(DetectionTest, ReplugBetweenTwoPollsKeepsTheEntryInPlace) {
  Plug(kIdA, 1);
  test::SimLogger& b = Plug(kIdB, 2);
  detection_.StartUp();
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB}));
  list_[1].SetDeviceName("edited in place");

  b.ControlOk("unplug");
  b.ControlOk("plug 7");
  ASSERT_TRUE(detection_.PollTick());
  detection_.OnBridgeArrival();
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB}));
  EXPECT_EQ(list_[1].DeviceNameBytes(), QByteArray("edited in place")) << "a listed logger is not read again";
}

TEST_F(DetectionTest, LoggerReplacedBetweenTwoPollsIsNoticedThroughTheArrival) {
  Plug(kIdA, 1);
  test::SimLogger& b = Plug(kIdB, 3);
  detection_.StartUp();
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB}));

  b.ControlOk("unplug");
  Plug(kIdC, 2);
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB})) << "same number of bridges: nothing noticed";

  detection_.OnBridgeArrival();
  EXPECT_EQ(detection_.lastBridgeCount(), DeviceDetection::kForceScan);
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdC})) << "new one appended, missing one removed";
  EXPECT_EQ(detection_.lastBridgeCount(), 2);
  EXPECT_EQ(CountFile(), "2\n");
}

// ---- When a tick polls ---------------------------------------------------------------

TEST_F(DetectionTest, SuspendedPollingSkipsTicksUntilResumed) {
  Plug(kIdA, 1);
  detection_.SuspendPolling();
  EXPECT_FALSE(detection_.IsPollingEnabled());
  EXPECT_FALSE(detection_.PollTick());
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(detection_.completedPolls(), 0);
  detection_.ResumePolling();
  EXPECT_TRUE(detection_.PollTick());
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
}

TEST_F(DetectionTest, TickWhileTheLockIsHeldIsSkipped) {
  Plug(kIdA, 1);
  ASSERT_TRUE(access_.lock().TryAcquire(0));
  EXPECT_FALSE(detection_.PollTick());
  EXPECT_TRUE(list_.empty());
  EXPECT_TRUE(access_.lock().IsHeld()) << "the holder keeps it";
  access_.lock().Release();
  EXPECT_TRUE(detection_.PollTick());
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
}

TEST_F(DetectionTest, TimerIsStoppedDuringEachPollAndTheLaunchEventResetOnce) {
  std::vector<std::string> calls;
  detection_.SetHooks({[&calls] { calls.push_back("stop"); }, [&calls] { calls.push_back("arm"); },
                       [&calls] { calls.push_back("reset"); }, {}});
  ASSERT_TRUE(access_.lock().TryAcquire(0));
  EXPECT_FALSE(detection_.PollTick());
  access_.lock().Release();
  EXPECT_TRUE(calls.empty()) << "a skipped tick leaves the timer running";
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(calls, (std::vector<std::string>{"stop", "reset", "arm", "stop", "arm"}));
  EXPECT_EQ(detection_.completedPolls(), 2);
}

TEST_F(DetectionTest, CommandArrivingDuringAPollFailsAtOnceWithTheBusyMessage) {
  // The scan keeps events flowing; a search command delivered then must not
  // wait for the lock the poll holds on this very thread.
  Plug(kIdA, 1);
  bool searched = false;
  bool scanFlagSeen = false;
  QTimer::singleShot(0, QCoreApplication::instance(), [&] {
    scanFlagSeen = access_.lock().IsScanInProgress();
    detection_.SearchDevices(true);
    searched = true;
  });
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_TRUE(searched);
  EXPECT_TRUE(scanFlagSeen);
  EXPECT_EQ(MessageTexts(), (std::vector<QString>{res::Text(kTextBusy)}));
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA})) << "the poll finished its scan";
}

TEST_F(DetectionTest, TickArrivingDuringAPollIsSkipped) {
  Plug(kIdA, 1);
  bool nestedPolled = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [&] { nestedPolled = detection_.PollTick(); });
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_FALSE(nestedPolled);
  EXPECT_EQ(detection_.completedPolls(), 1);
}

// ---- The poll on the device worker -----------------------------------------------

class WorkerPollTest : public DetectionTest {
 protected:
  // Starts a poll on the worker; true when it was not skipped.
  bool StartPoll() {
    finished_ = false;
    return detection_.PollTickOnWorker(&receiver_, [this] { finished_ = true; });
  }
  // Delivers events until the poll has reported back (generous bound).
  bool Settle() {
    QElapsedTimer waited;
    waited.start();
    while (!finished_ && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return finished_;
  }

  QObject receiver_;
  bool finished_ = false;
};

// While the worker polls, the poll holds the lock with the scan flag set: a
// command fails at once with the busy message and another tick is skipped;
// the list changes only when the outcome comes back, as a direct poll does.
TEST_F(WorkerPollTest, TheLoggersAreListedWhenThePollReportsBackAndNothingElseGetsTheLockMeanwhile) {
  detection_.StartUp();
  Plug(kIdB, 2);
  Plug(kIdA, 1);
  ASSERT_TRUE(StartPoll());
  EXPECT_TRUE(access_.lock().IsHeld());
  EXPECT_TRUE(access_.lock().IsScanInProgress());
  EXPECT_TRUE(list_.empty()) << "the list changes on this thread only";
  EXPECT_FALSE(StartPoll()) << "a tick during the poll is skipped";
  EXPECT_FALSE(detection_.PollTick());
  EXPECT_FALSE(access_.AcquireForCommand());
  EXPECT_EQ(MessageTexts(), (std::vector<QString>{res::Text(kTextBusy)}));

  ASSERT_TRUE(Settle());
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB}));
  EXPECT_EQ(view_.shownIndex, FakeView::kPaneClear);
  EXPECT_EQ(CountFile(), "2\n");
  EXPECT_EQ(detection_.lastBridgeCount(), 2);
  EXPECT_EQ(detection_.completedPolls(), 1);
  EXPECT_FALSE(access_.lock().IsHeld());
  EXPECT_FALSE(access_.lock().IsScanInProgress());
}

// The worker's poll follows the direct one's rules: an unchanged count costs
// no request, an unplugged logger leaves the list, and a port that does not
// answer leaves the last count alone so the next poll scans again.
TEST_F(WorkerPollTest, UnchangedCountsUnplugsAndFailedScansFollowTheDirectPollsRules) {
  test::SimLogger& sim = Plug(kIdA, 1, {}, {"kind=status,value=0x15,cmd=0x55,skip=3,count=0"});
  ASSERT_TRUE(StartPoll());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(detection_.lastBridgeCount(), 0) << "not updated, so the next poll scans again";

  sim.ControlOk("clear");
  ASSERT_TRUE(StartPoll());
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(view_.selected, (std::set<int>{0}));
  EXPECT_EQ(view_.shownIndex, 0);

  const int fills = view_.fills;
  const int before = RequestCount(sim);
  ASSERT_TRUE(StartPoll());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(RequestCount(sim), before);
  EXPECT_EQ(view_.fills, fills) << "the control is not rebuilt";

  sim.ControlOk("unplug");
  ASSERT_TRUE(StartPoll());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(CountFile(), "0\n");
  EXPECT_TRUE(ui_.messages.empty()) << "the poll never shows a message";
}

// ---- Port count ----------------------------------------------------------------------

TEST_F(DetectionTest, PortCountIsTheHighestKnownPortButAtLeast32) {
  EXPECT_EQ(ReadPortCount(), 32) << "no bridge known";
  Plug(kIdA, 3);
  EXPECT_EQ(ReadPortCount(), 32);
  Plug(kIdB, 40);
  EXPECT_EQ(ReadPortCount(), 40);

  detection_.StartUp();
  EXPECT_EQ(detection_.portCount(), 40);
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB}));
}

TEST_F(DetectionTest, PortCountIsReReadOnEverySecondPollFromTheThird) {
  Plug(kIdA, 1);
  detection_.StartUp();
  ASSERT_EQ(detection_.portCount(), 32);
  test::SimLogger& far = Plug(kIdB, 50);
  ASSERT_TRUE(detection_.PollTick());  // poll 1: still 32 ports
  EXPECT_EQ(detection_.portCount(), 32);
  ASSERT_TRUE(detection_.PollTick());  // poll 2
  EXPECT_EQ(detection_.portCount(), 32);
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  ASSERT_TRUE(detection_.PollTick());  // poll 3 re-reads
  EXPECT_EQ(detection_.portCount(), 50);
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB}));
  far.ControlOk("unplug");
  ASSERT_TRUE(detection_.PollTick());  // poll 4 keeps the count
  EXPECT_EQ(detection_.portCount(), 50);
  ASSERT_TRUE(detection_.PollTick());  // poll 5 re-reads
  EXPECT_EQ(detection_.portCount(), 32);
}

}  // namespace
}  // namespace aq50::devicelisttest
