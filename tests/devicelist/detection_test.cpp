// Device detection end to end: virtual loggers are plugged in, unplugged,
// replaced, made to fail or to be another model, and the list, the view, the
// connection count file and the messages follow. Most polls and searches are
// driven directly, one call a tick, on an access layer without the device
// worker (each runs before the call returns); the last part runs them on the
// worker, as the window's core does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "events_until.h"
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

// Takes the number out of a reply such as "ok 12" by dropping its first three characters.
// ADD_FAILURE is used because the ASSERT macros cannot be used in a function that returns a value.
// Tests compare two readings to prove that a poll did or did not talk to the logger.
int RequestCount(test::SimLogger& sim) {
  const std::string reply = sim.Control("requests");
  if (reply.rfind("ok ", 0) != 0) ADD_FAILURE() << "requests: " << reply;
  return std::stoi(reply.substr(3));
}

// Joins real detection, device access and list to virtual loggers, with a fake view and a scripted
// user at the edges. No timer runs here: a test calls PollTick() itself, so it decides exactly
// what changes between two polls.
class DetectionTest : public ::testing::Test {
 protected:
  // The returned reference stays valid when more loggers are plugged, because the vector holds
  // pointers and growing it does not move the loggers themselves.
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

  // Serials in list order, so a comparison checks the order as well as the content.
  std::vector<uint32_t> Serials() const {
    std::vector<uint32_t> out;
    for (const DeviceEntry& entry : list_) out.push_back(entry.serial);
    return out;
  }

  // The content of the connection count file, or "(none)".
  static std::string CountFile() {
    // A file that cannot be opened gives "(none)", which keeps it apart from an existing file that
    // is empty.
    QFile file(ConnectionCountFilePath());
    if (!file.open(QIODevice::ReadOnly)) return "(none)";
    return file.readAll().toStdString();
  }

  std::vector<QString> MessageTexts() const {
    std::vector<QString> out;
    for (const auto& m : ui_.messages) out.push_back(m.text);
    return out;
  }

  // Members are destroyed from the last to the first: the loggers go before the detection, and the
  // port directory they were created in goes after them.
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
  EXPECT_FALSE(access_.IsBusy());
}

// Values are planted in the logger's table as raw bytes and must come out of the list entry as
// text and numbers. A single logger is also selected and shown without any action by the user.
TEST_F(DetectionTest, StartUpWithOneLoggerReadsItSelectsItAndShowsIt) {
  // The name is given in Shift_JIS, two bytes for each of the two characters. The last hex escape
  // ends at the hyphen, so "-1" stays plain text.
  test::SimLogger& sim = Plug(kIdA, 1, {"--name", "\x91\x71\x8c\xc9-1"});  // 倉庫-1
  sim.ControlOk("set battery 287");
  // The channel names of the table: one of 16 bytes, one in Shift_JIS, one empty.
  sim.ControlOk("set table 64 4142434445464748494A4B4C4D4E4F50" "89B79378");
  // Numbers are stored with the low byte first: 00F15365 reads as 0x6553F100, which is 1700000000,
  // 0604 as 0x0406, which is 1030, and E7FF as 0xFFE7, which is -25 as a signed 16-bit value.
  sim.ControlOk("set table 168 00F153650604E7FF");  // adjusted at 1700000000: slope 1030, intercept -25
  // Read the same way, DE03 is 0x03DE or 990, and D4FE is 0xFED4 or -300.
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
  // The next line reads 192 bytes from the entry, so the logger's reply must have that size for
  // the comparison to mean anything.
  ASSERT_EQ(table.size(), 192);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(e.table.data()), 192), table);
  // This name fills all 16 bytes with no terminator and the next one follows directly, so reading
  // past the field would add channel 2's bytes.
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
  // The larger serial sits on the lower port, so a list sorted by serial would fail here.
  Plug(kIdB, 1);
  Plug(kIdA, 2);
  detection_.StartUp();
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdB, kIdA}));
  EXPECT_EQ(view_.items.size(), 2u);
  // Unlike a single logger, two leave the choice to the user: nothing is selected and the pane is
  // empty.
  EXPECT_TRUE(view_.selected.empty());
  EXPECT_EQ(view_.shownIndex, FakeView::kPaneClear);
  EXPECT_EQ(detection_.lastBridgeCount(), 0) << "a search leaves the last bridge count alone";
}

// Two queries are refused on an otherwise healthy logger. The entry must still be listed, with a
// marker in place of the battery value and the error code kept as the correction state, and the
// search must not count as failed.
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
  // The first three 0x55 requests pass and the later ones are refused, so B is identified but its
  // table cannot be read.
  Plug(kIdB, 2, {}, {"kind=status,value=0x15,cmd=0x55,skip=3,count=0"});
  detection_.SearchDevices(true);
  // B's failure does not stop the search or drop A, which is then treated as a single logger and
  // shown.
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(view_.shownIndex, 0);
  EXPECT_EQ(MessageTexts(), (std::vector<QString>{QStringLiteral("通信に失敗しました。")}));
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
  EXPECT_FALSE(access_.IsBusy());
  EXPECT_FALSE(detection_.IsScanning());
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

  // A file still reading "0" from the poll before would prove nothing. Deleting it shows that this
  // poll wrote it again.
  ASSERT_TRUE(QFile::remove(ConnectionCountFilePath()));
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(CountFile(), "0\n") << "rewritten while nothing is connected";
}

TEST_F(DetectionTest, UnchangedBridgeCountCostsNoRequest) {
  test::SimLogger& sim = Plug(kIdA, 1);
  // No start-up search here: the first poll finds the logger by itself and records the bridge
  // count that later polls compare with.
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  const int fills = view_.fills;
  // Both baselines are taken after the logger was listed, so any request or redraw counted later
  // belongs to the three idle polls.
  const int before = RequestCount(sim);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(RequestCount(sim), before);
  EXPECT_EQ(view_.fills, fills) << "the control is not rebuilt";
}

TEST_F(DetectionTest, LoggerWhoseTableCannotBeReadIsRetriedEveryPollUntilItAnswers) {
  // The identification passes, every later table read fails: first the table
  // read after identification, then the identification itself.
  test::SimLogger& sim = Plug(kIdA, 1, {}, {"kind=status,value=0x15,cmd=0x55,skip=3,count=0"});
  // The poll itself completes and returns true although the logger could not be read. The count
  // file already shows one bridge, while the remembered count stays 0.
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(detection_.lastBridgeCount(), 0) << "not updated, so the next poll scans again";
  EXPECT_EQ(CountFile(), "1\n");

  const int before = RequestCount(sim);
  // One bridge against a remembered 0 still looks like a change, and that is what brings the retry
  // without any separate list of failed ports.
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_TRUE(list_.empty());
  EXPECT_GT(RequestCount(sim), before) << "the port was tried again";

  // Ends the fault, so this poll can read the table, list the logger and at last remember the
  // count of 1.
  sim.ControlOk("clear");
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(detection_.lastBridgeCount(), 1);
  EXPECT_TRUE(ui_.messages.empty()) << "the poll never shows a message";
}

TEST_F(DetectionTest, AnotherModelIsIgnoredWithoutFailure) {
  // A logger that answers as another model is a finished result, not an error. The bridge count is
  // therefore remembered and the port left alone, unlike a failed read, which is tried again.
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
  // The folder is stored under the serial as eight hex digits, so it belongs to the logger and not
  // to its port.
  DownloadPrefs::setSaveFolder(QStringLiteral("00A50003"), folder);

  test::SimLogger& sim = Plug(kIdC, 2);
  detection_.StartUp();
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdC}));
  EXPECT_EQ(list_[0].SaveFolder(), folder);

  sim.ControlOk("unplug");
  // This poll removes the entry, so the folder found after the replug must come from the stored
  // preferences and not from an entry that survived.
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
  // The stored path takes 5 + 100 × 3 = 305 bytes in UTF-8, beyond the 259 named above, so the
  // entry gets the default folder.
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
  // Changed in the list alone, as a marker: reading the logger again would replace it with the
  // logger's own name.
  list_[1].SetDeviceName("edited in place");

  b.ControlOk("unplug");
  // B leaves and returns on another port between two polls, so the number of bridges is 2 both
  // times.
  b.ControlOk("plug 7");
  ASSERT_TRUE(detection_.PollTick());
  // The arrival forces a scan that the unchanged count would not cause. B is then met on port 7
  // and recognised by its serial, so its entry keeps its place.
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

  // One logger goes and another comes, so the count stays 2 and the next poll sees no reason to
  // scan.
  b.ControlOk("unplug");
  Plug(kIdC, 2);
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB})) << "same number of bridges: nothing noticed";

  detection_.OnBridgeArrival();
  // The remembered count is replaced by a special value, which makes the next poll scan whatever
  // number of bridges it finds. That poll then puts the real count back.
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
  // A suspended tick returns false and is not counted as a completed poll, even though a logger is
  // waiting to be found.
  EXPECT_FALSE(detection_.PollTick());
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(detection_.completedPolls(), 0);
  detection_.ResumePolling();
  EXPECT_TRUE(detection_.PollTick());
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
}

TEST_F(DetectionTest, TimerIsStoppedDuringEachPollAndTheLaunchEventResetOnce) {
  std::vector<std::string> calls;
  detection_.SetHooks({[&calls] { calls.push_back("stop"); }, [&calls] { calls.push_back("arm"); },
                       [&calls] { calls.push_back("reset"); }, [&calls] { calls.push_back("scanning"); }});
  detection_.SuspendPolling();
  EXPECT_FALSE(detection_.PollTick());
  detection_.ResumePolling();
  EXPECT_TRUE(calls.empty()) << "a skipped tick leaves the timer running";
  ASSERT_TRUE(detection_.PollTick());
  ASSERT_TRUE(detection_.PollTick());
  EXPECT_EQ(calls, (std::vector<std::string>{"stop", "scanning", "reset", "scanning", "arm", "stop", "scanning",
                                             "scanning", "arm"}));
  EXPECT_EQ(detection_.completedPolls(), 2);
}

// ---- On the device worker -------------------------------------------------------

// Counts the link library's idle calls on the thread that installed it: a
// link call made on this thread makes at least one (its port open does).
class LinkCallsOnThisThread {
 public:
  LinkCallsOnThisThread() { KvAq50Com_SetIdleHook(&Count, this); }
  ~LinkCallsOnThisThread() { KvAq50Com_SetIdleHook(nullptr, nullptr); }
  LinkCallsOnThisThread(const LinkCallsOnThisThread&) = delete;
  LinkCallsOnThisThread& operator=(const LinkCallsOnThisThread&) = delete;
  int idleCalls() const { return calls_; }

 private:
  static void Count(void* self) { ++static_cast<LinkCallsOnThisThread*>(self)->calls_; }
  int calls_ = 0;
};

class WorkerDetectionTest : public DetectionTest {
 protected:
  void SetUp() override { access_.UseWorker(); }

  // Delivers events until the condition holds (generous bound).
  static bool WaitUntil(const std::function<bool()>& condition) { return test::EventsUntil(condition); }

  // Device work that keeps the device busy this long, as a long exchange.
  void HoldTheDevice(std::chrono::milliseconds span) {
    held_ = true;
    access_.RunCommand([span] { std::this_thread::sleep_for(span); }, nullptr, [this](bool) { held_ = false; });
  }

  bool held_ = false;
};

// The poll's and the search's link calls run on the worker: the window's
// thread makes none and keeps turning its timer, and the list changes only
// when the outcome comes back. A tick meanwhile is skipped; a search started
// meanwhile waits for the poll and then reads every logger afresh.
TEST_F(WorkerDetectionTest, PollAndSearchRunOnTheWorkerAndTheListChangesWhenTheyReportBack) {
  LinkCallsOnThisThread linkCalls;
  test::SimOptions options;
  for (const auto& [id, com] : {std::pair{kIdB, 2}, std::pair{kIdA, 1}, std::pair{kIdC, 4}}) {
    options.id = id;
    options.com = com;
    sims_.push_back(std::make_unique<test::SimLogger>(ports_.path(), options));
  }
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(5);

  bool polled = false;
  ASSERT_TRUE(detection_.PollTick([&polled] { polled = true; }));
  EXPECT_TRUE(detection_.IsScanning());
  EXPECT_TRUE(list_.empty()) << "the list changes on this thread only, when the outcome is in";
  EXPECT_FALSE(detection_.PollTick()) << "a tick during the poll is skipped";
  ASSERT_TRUE(WaitUntil([&] { return polled; }));
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB, kIdC})) << "in port order";
  EXPECT_EQ(CountFile(), "3\n");
  EXPECT_EQ(detection_.completedPolls(), 1);
  list_[0].SetDeviceName("edited in place");

  // The next poll finds the same ports and only asks for them, which is
  // short; a search asked for meanwhile waits for its turn behind it.
  polled = false;
  ASSERT_TRUE(detection_.PollTick([&polled] { polled = true; }));
  bool searched = false;
  detection_.SearchDevices(true, [&searched] { searched = true; });
  ASSERT_TRUE(WaitUntil([&] { return polled; }));
  EXPECT_EQ(detection_.completedPolls(), 2);
  EXPECT_TRUE(detection_.IsScanning()) << "the search waits for its turn";
  EXPECT_FALSE(searched);

  ASSERT_TRUE(WaitUntil([&] { return searched; }));
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB, kIdC}));
  EXPECT_EQ(list_[0].DeviceNameBytes(), QByteArray("AQ50-SIM")) << "the search reads every logger afresh";
  EXPECT_EQ(detection_.completedSearches(), 1);
  EXPECT_FALSE(detection_.IsScanning());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(linkCalls.idleCalls(), 0) << "no link call on the window's thread";
  EXPECT_GT(ticks, 20) << "the window's thread kept turning its timer";
}

// Each of several loggers, identified side by side, sees exactly the requests
// a lone logger sees, in the same order; one that does not answer costs the
// others nothing.
TEST_F(WorkerDetectionTest, EachPortOfASearchIsAskedAsALonePortIs) {
  test::SimLogger& lone = Plug(kIdA, 1);
  ASSERT_EQ(lone.Control("log clear"), "ok");
  bool searched = false;
  detection_.SearchDevices(true, [&searched] { searched = true; });
  ASSERT_TRUE(WaitUntil([&] { return searched; }));
  const std::string loneLog = lone.Control("log");
  ASSERT_NE(loneLog, "ok");

  std::vector<test::SimLogger*> many{&lone};
  for (int com = 2; com <= 6; ++com) many.push_back(&Plug(kIdA + uint32_t(com - 1), com));
  Plug(0x00A5FFFF, 7, {}, {"kind=no-answer,count=0"});
  for (test::SimLogger* sim : many) ASSERT_EQ(sim->Control("log clear"), "ok");
  searched = false;
  detection_.SearchDevices(true, [&searched] { searched = true; });
  ASSERT_TRUE(WaitUntil([&] { return searched; }));
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdA + 1, kIdA + 2, kIdA + 3, kIdA + 4, kIdA + 5}));
  for (test::SimLogger* sim : many) EXPECT_EQ(sim->Control("log"), loneLog) << "COM" << sim->com();
  EXPECT_EQ(MessageTexts(), (std::vector<QString>{QStringLiteral("通信に失敗しました。")}));
}

// A search that cannot start within 1000 ms is dropped with the busy message
// (none without messages) and leaves the list as it was; a poll skips its
// turn while the device is busy.
TEST_F(WorkerDetectionTest, SearchDuringALongExchangeSaysBusyAfterASecondAndThePollSkips) {
  Plug(kIdA, 1);
  bool searched = false;
  detection_.SearchDevices(false, [&searched] { searched = true; });
  ASSERT_TRUE(WaitUntil([&] { return searched; }));
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));

  HoldTheDevice(std::chrono::milliseconds(4000));
  EXPECT_FALSE(detection_.PollTick()) << "the poll skips its turn";
  QElapsedTimer waited;
  waited.start();
  searched = false;
  detection_.SearchDevices(true, [&searched] { searched = true; });
  EXPECT_TRUE(detection_.IsScanning());
  ASSERT_TRUE(WaitUntil([&] { return searched; }));
  EXPECT_GE(waited.elapsed(), 1000);
  EXPECT_TRUE(held_) << "the long exchange still runs";
  EXPECT_EQ(MessageTexts(), (std::vector<QString>{res::Text(kTextBusy)}));
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA})) << "the list is left as it was";
  EXPECT_FALSE(detection_.IsScanning());
  EXPECT_EQ(detection_.completedSearches(), 2);

  searched = false;
  detection_.SearchDevices(false, [&searched] { searched = true; });
  ASSERT_TRUE(WaitUntil([&] { return searched; }));
  EXPECT_EQ(ui_.messages.size(), 1u) << "without messages the search just stops";
  ASSERT_TRUE(WaitUntil([&] { return !held_; }));
  EXPECT_TRUE(detection_.PollTick());
}

// The worker's poll follows the direct one's rules: an unchanged count costs
// no request, an unplugged logger leaves the list, and a port that does not
// answer leaves the last count alone so the next poll scans again.
TEST_F(WorkerDetectionTest, UnchangedCountsUnplugsAndFailedScansFollowTheDirectPollsRules) {
  test::SimLogger& sim = Plug(kIdA, 1, {}, {"kind=status,value=0x15,cmd=0x55,skip=3,count=0"});
  bool polled = false;
  auto poll = [&] {
    polled = false;
    return detection_.PollTick([&polled] { polled = true; }) && WaitUntil([&] { return polled; });
  };
  ASSERT_TRUE(poll());
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(detection_.lastBridgeCount(), 0) << "not updated, so the next poll scans again";

  sim.ControlOk("clear");
  ASSERT_TRUE(poll());
  ASSERT_EQ(Serials(), (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(view_.selected, (std::set<int>{0}));
  EXPECT_EQ(view_.shownIndex, 0);

  const int fills = view_.fills;
  const int before = RequestCount(sim);
  ASSERT_TRUE(poll());
  EXPECT_EQ(RequestCount(sim), before);
  EXPECT_EQ(view_.fills, fills) << "the control is not rebuilt";

  sim.ControlOk("unplug");
  ASSERT_TRUE(poll());
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(CountFile(), "0\n");
  EXPECT_TRUE(ui_.messages.empty()) << "the poll never shows a message";
}

// ---- Port count ----------------------------------------------------------------------

TEST_F(DetectionTest, PortCountIsTheHighestKnownPortButAtLeast32) {
  EXPECT_EQ(ReadPortCount(), 32) << "no bridge known";
  Plug(kIdA, 3);
  // Port 3 is below the minimum, so the result stays 32; port 40 below raises it.
  EXPECT_EQ(ReadPortCount(), 32);
  Plug(kIdB, 40);
  EXPECT_EQ(ReadPortCount(), 40);

  detection_.StartUp();
  EXPECT_EQ(detection_.portCount(), 40);
  // B on port 40 is found, so the scan includes the highest port itself.
  EXPECT_EQ(Serials(), (std::vector<uint32_t>{kIdA, kIdB}));
}

TEST_F(DetectionTest, PortCountIsReReadOnEverySecondPollFromTheThird) {
  Plug(kIdA, 1);
  detection_.StartUp();
  ASSERT_EQ(detection_.portCount(), 32);
  // Port 50 lies beyond the 32 read at start-up, so B stays unlisted through polls 1 and 2 and
  // appears when poll 3 reads the count again.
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
  // Port 50 is gone, yet the count stays 50 for this poll and falls back to 32 at the next
  // reading.
  ASSERT_TRUE(detection_.PollTick());  // poll 4 keeps the count
  EXPECT_EQ(detection_.portCount(), 50);
  ASSERT_TRUE(detection_.PollTick());  // poll 5 re-reads
  EXPECT_EQ(detection_.portCount(), 32);
}

}  // namespace
}  // namespace aq50::devicelisttest
