// The monitor's reads end to end against virtual loggers: the schedule on the
// monotonic clock, the shown texts following the logger's live readings,
// failed reads, a busy lock, the exchange file after every read, and a logger
// replaced on the same port.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app_prefs.h"
#include "events_until.h"
#include "device_detection.h"
#include "monitor_session.h"
#include "no_view.h"
#include "settings_store.h"
#include "sim_logger.h"
#include "date_time_text.h"
#include "settled_tick.h"

namespace aq50::monitor {
namespace {

using aq50::monitor::test_support::SettledTick;

constexpr uint32_t kIdA = 0x00A50001;
constexpr uint32_t kIdB = 0x00A50002;

using test::NoView;

std::string S(const QString& text) { return text.toStdString(); }
// Turns the three channel texts into a vector, so one comparison checks the whole row and a
// failure prints all of it.
std::vector<std::string> S(const ChannelTexts& texts) { return {S(texts[0]), S(texts[1]), S(texts[2])}; }

class MonitorSessionTest : public ::testing::Test {
 protected:
  // Each case starts from an empty store: a monitor's stored interval must
  // not reach the next case's monitor of the same ID.
  MonitorSessionTest() {
    // As in the window: the reads run on the device worker.
    access_.UseWorker();
    QSettings(settings::kCompany, settings::kApplication).clear();
    AppPrefs::setDateForm(0);
  }

  // The program's start-up: the first full search, run on the worker, has
  // filled the list.
  void StartUp() {
    detection_.StartUp();
    WaitForSearches(1);
  }
  // A full search the user starts, until it has filled the list.
  void Search() {
    const int before = detection_.completedSearches();
    detection_.SearchDevices(false);
    WaitForSearches(before + 1);
  }
  void WaitForSearches(int count) {
    test::EventsUntil([&] { return detection_.completedSearches() >= count; });
    ASSERT_EQ(detection_.completedSearches(), count);
  }

  // The loggers are held by pointer, so the returned reference stays valid when a later call makes
  // the vector grow.
  test::SimLogger& Plug(uint32_t id, int com, const std::string& name = "ROOM-101") {
    test::SimOptions options;
    options.id = id;
    options.com = com;
    options.name = name;
    sims_.push_back(std::make_unique<test::SimLogger>(ports_.path(), options));
    return *sims_.back();
  }

  enum class Clock { Test, Real };
  // A monitor on the listed logger with this ID, on the test's clocks or the real ones.
  std::unique_ptr<MonitorSession> Open(uint32_t id, Clock clock = Clock::Test) {
    const DeviceEntry* entry = list_.Find(id);
    EXPECT_NE(entry, nullptr);
    if (entry == nullptr) return nullptr;
    MonitorSession::Environment env;
    if (clock == Clock::Test) {
      env.monotonicMs = [this] { return monotonicMs_; };
      env.wallSeconds = [this] { return wallSeconds_; };
    }
    env.temperatureUnit = [this] { return unit_; };
    env.dataFolder = QString::fromStdString(data_.path());
    return std::make_unique<MonitorSession>(*entry, access_, list_, env);
  }

  // Gives empty bytes when the file is missing, so a check that the file lacks some text means
  // little without another that it contains something.
  QByteArray FileOf(const MonitorSession& m) const {
    QFile file(m.exchangeFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Steps the monotonic clock a second and ticks.
  void Second(MonitorSession& m) {
    monotonicMs_ += 1000;
    wallSeconds_ += 1;
    SettledTick(m);
  }

  // Declaration order matters: access_ needs ui_, and detection_ needs list_, access_ and view_.
  // The loggers come after ports_, so they are destroyed while their directory still exists.
  test::PortDir ports_;
  test::TempDir data_;
  ScriptedUserInterface ui_;
  device::DeviceAccess access_{ui_};
  DeviceList list_;
  NoView view_;
  DeviceDetection detection_{list_, access_, view_, view_};
  std::vector<std::unique_ptr<test::SimLogger>> sims_;
  qint64 monotonicMs_ = 5'000'000;
  qint64 wallSeconds_ = 1'400'000'000;
  qint32 unit_ = 0;
};

TEST_F(MonitorSessionTest, FirstTickReadsThenEveryIntervalAndTheTextsFollowTheLogger) {
  test::SimLogger& sim = Plug(kIdA, 1);
  sim.ControlOk("set current 850 1257 1453");
  StartUp();
  auto m = Open(kIdA);
  ASSERT_TRUE(m);
  EXPECT_EQ(S(m->Title()), "現在値モニタ - [ROOM-101]");
  EXPECT_EQ(m->settings().interval, 60);

  SettledTick(*m);
  EXPECT_EQ(S(m->valueTexts()), (std::vector<std::string>{"850", "25.7", "45.3"}));
  EXPECT_EQ(S(m->unitTexts()), (std::vector<std::string>{"ppm", "ﾟC", "%"}));
  EXPECT_EQ(S(m->readingTime()), S(FormatDateTime(wallSeconds_, kStoredDateForm)));
  EXPECT_EQ(S(m->highestText()), "850ppm /  25.7ﾟC / 45.3%");
  EXPECT_TRUE(FileOf(*m).contains("\"850\",\"ppm\"")) << FileOf(*m).constData();

  // Nothing is read until the interval has passed.
  sim.ControlOk("set current 1200 1300 1600");
  const std::string before = sim.Control("requests");
  for (int s = 1; s < 60; ++s) Second(*m);
  EXPECT_EQ(sim.Control("requests"), before);
  EXPECT_EQ(S(m->valueTexts()[0]), "850");
  Second(*m);
  EXPECT_EQ(S(m->valueTexts()), (std::vector<std::string>{"1200", "30.0", "60.0"}));
  EXPECT_EQ(S(m->highestText()), "1200ppm /  30.0ﾟC / 60.0%");
  EXPECT_EQ(S(m->lowestText()), "850ppm /  25.7ﾟC / 45.3%");

  // Fahrenheit: one reading of the unit for value, label, extremes and file.
  unit_ = 1;
  sim.ControlOk("set current 850 1257 1995");
  for (int s = 0; s < 60; ++s) Second(*m);
  EXPECT_EQ(S(m->valueTexts()), (std::vector<std::string>{"850", "78.2", "99.0"}));
  EXPECT_EQ(S(m->unitTexts()[1]), "ﾟF");
  EXPECT_EQ(S(m->lowestText()), "850ppm /  78.3ﾟF / 45.3%");
  EXPECT_EQ(S(m->highestText()), "1200ppm /  86.0ﾟF / 99.0%");
  EXPECT_TRUE(FileOf(*m).contains("\"78.3\",\"\xDF" "F\"")) << FileOf(*m).constData();
}

TEST_F(MonitorSessionTest, TheWallClockSetBackDoesNotStallTheSchedule) {
  test::SimLogger& sim = Plug(kIdA, 1);
  StartUp();
  auto m = Open(kIdA);
  ASSERT_TRUE(m);
  MonitorSettings s = m->settings();
  s.interval = 5;
  m->ApplySettings(s);
  SettledTick(*m);
  const int first = std::stoi(sim.Control("requests").substr(3));
  wallSeconds_ -= 3600;  // the clock is set back an hour
  for (int i = 0; i < 10; ++i) Second(*m);
  EXPECT_EQ(std::stoi(sim.Control("requests").substr(3)), first + 2) << "reads at 5 s and 10 s";
}

TEST_F(MonitorSessionTest, AFailedReadShowsNoValuesKeepsExtremesAndStillWritesTheFile) {
  test::SimLogger& sim = Plug(kIdA, 1);
  sim.ControlOk("set current 850 1257 1453");
  StartUp();
  auto m = Open(kIdA);
  ASSERT_TRUE(m);
  SettledTick(*m);
  const QString firstTime = m->readingTime();
  sim.ControlOk("fault kind=no-answer,cmd=0x33");
  for (int s = 0; s < 60; ++s) Second(*m);
  EXPECT_EQ(S(m->valueTexts()), (std::vector<std::string>{"-----", "-----", "-----"}));
  EXPECT_EQ(m->readingTime(), firstTime) << "the time of the last successful reading stays";
  EXPECT_EQ(S(m->highestText()), "850ppm /  25.7ﾟC / 45.3%");
  const QByteArray line = FileOf(*m);
  EXPECT_TRUE(line.contains("\"-----\",\"ppm\"")) << line.constData();
  EXPECT_TRUE(line.contains(FormatDateTime(wallSeconds_, kStoredDateForm).toLatin1()))
      << "the file carries the time of the failed read";
  EXPECT_FALSE(access_.lock().IsHeld());
}

TEST_F(MonitorSessionTest, ABusyLockSkipsTheTickSilentlyAndTheNextTickReads) {
  test::SimLogger& sim = Plug(kIdA, 1);
  sim.ControlOk("set current 850 1257 1453");
  StartUp();
  auto m = Open(kIdA);
  ASSERT_TRUE(m);
  ASSERT_TRUE(access_.lock().TryAcquire(0));
  SettledTick(*m);
  EXPECT_EQ(S(m->valueTexts()[0]), "");
  EXPECT_FALSE(QFile::exists(m->exchangeFilePath()));
  access_.lock().Release();
  Second(*m);
  EXPECT_EQ(S(m->valueTexts()[0]), "850");
  EXPECT_TRUE(ui_.messages.empty());
}

// The read runs on the device worker: the tick returns at once with the lock
// held for the read, the device poll skips its turn meanwhile, and the values
// come when the read reports back through the event loop.
TEST_F(MonitorSessionTest, TheReadHoldsTheLockOffTheWindowThreadAndThePollSkipsItsTurnMeanwhile) {
  test::SimLogger& sim = Plug(kIdA, 1);
  sim.ControlOk("set current 850 1257 1453");
  StartUp();
  auto m = Open(kIdA);
  ASSERT_TRUE(m);
  int changes = 0;
  QObject::connect(m.get(), &MonitorSession::changed, [&changes] { ++changes; });
  m->Tick();
  EXPECT_TRUE(m->IsReading());
  EXPECT_TRUE(access_.lock().IsHeld());
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(detection_.PollTick()) << "the poll skips its turn while the read runs";
  m->Tick();  // a tick during the read starts no second one
  SettledTick(*m);
  EXPECT_FALSE(m->IsReading());
  EXPECT_EQ(S(m->valueTexts()[0]), "850");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(access_.lock().IsHeld());
  EXPECT_TRUE(detection_.PollTick());
  EXPECT_TRUE(ui_.messages.empty());
}

// Closing the monitor during its read: the read is not shown anywhere and the
// lock is free again for the rest of the program.
TEST_F(MonitorSessionTest, AMonitorGoneDuringItsReadLeavesTheLockFree) {
  test::SimLogger& sim = Plug(kIdA, 1);
  sim.ControlOk("set current 850 1257 1453");
  StartUp();
  auto m = Open(kIdA);
  ASSERT_TRUE(m);
  m->Tick();
  ASSERT_TRUE(access_.lock().IsHeld());
  m.reset();
  QElapsedTimer waited;
  waited.start();
  while (access_.lock().IsHeld() && waited.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  EXPECT_FALSE(access_.lock().IsHeld());
  EXPECT_TRUE(access_.RunIfIdle([] {}, nullptr, {})) << "the device is free for the rest of the program";
  EXPECT_TRUE(ui_.messages.empty());
}

// On the real clock: a 2-second holder takes the lock for a while just before
// every other tick, as the device poll's scan does. An odd interval keeps its
// pace: the read the scan held up follows the scan's end, not the next tick.
TEST_F(MonitorSessionTest, AnOddIntervalKeepsItsPaceWhenTheScanHoldsTheLockAtItsTick) {
  Plug(kIdA, 1);
  StartUp();
  auto m = Open(kIdA, Clock::Real);
  ASSERT_TRUE(m);
  MonitorSettings s = m->settings();
  s.interval = 5;
  m->ApplySettings(s);

  constexpr int kHoldMs = 300;
  QTimer scan;
  scan.setTimerType(Qt::PreciseTimer);
  scan.setInterval(2000);
  QObject::connect(&scan, &QTimer::timeout, [this] {
    if (access_.lock().TryAcquire(0)) QTimer::singleShot(kHoldMs, [this] { access_.lock().Release(); });
  });
  QElapsedTimer clock;
  std::vector<qint64> reads;
  QObject::connect(m.get(), &MonitorSession::readFinished, [&] { reads.push_back(clock.elapsed()); });
  clock.start();
  scan.start();
  // The monitor's ticks fall 100 ms after the scan's start, inside its hold.
  while (clock.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  ASSERT_TRUE(m->Start());
  QDeadlineTimer deadline(40'000);
  while (reads.size() < 4 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  scan.stop();
  m->Stop();
  ASSERT_EQ(reads.size(), 4u);
  // Today's fault read every 6 s; the pace is 5 s, give or take a scan.
  const qint64 span = reads[3] - reads[0];
  EXPECT_LE(span, 3 * 5000 + 1000) << "3 intervals took " << span << " ms";
  EXPECT_GE(span, 3 * 5000 - 1500) << "3 intervals took " << span << " ms";
  for (size_t i = 1; i < reads.size(); ++i) {
    EXPECT_LT(reads[i] - reads[i - 1], 5800) << "read " << i;
  }
}

TEST_F(MonitorSessionTest, AReplacedLoggerOnTheSamePortIsNeverShownUnderTheOldId) {
  test::SimLogger& a = Plug(kIdA, 1, "OLD");
  a.ControlOk("set current 850 1257 1453");
  StartUp();
  auto m = Open(kIdA);
  ASSERT_TRUE(m);
  SettledTick(*m);
  ASSERT_EQ(S(m->valueTexts()[0]), "850");

  a.Stop();
  test::SimLogger& b = Plug(kIdB, 1, "NEW");
  b.ControlOk("set current 2000 1500 1500");
  Search();
  ASSERT_EQ(list_.size(), 1u);
  ASSERT_EQ(list_[0].serial, kIdB);
  const std::string before = b.Control("requests");
  for (int s = 0; s < 60; ++s) Second(*m);
  EXPECT_EQ(b.Control("requests"), before) << "the new logger is not asked under the old ID";
  EXPECT_EQ(S(m->valueTexts()), (std::vector<std::string>{"-----", "-----", "-----"}));
  EXPECT_FALSE(FileOf(*m).contains("2000"));
  EXPECT_TRUE(FileOf(*m).contains("\"-----\",\"ppm\""));
}

TEST_F(MonitorSessionTest, AnotherModelShowsNoValuesButTheTimeAndWritesNoFile) {
  test::SimLogger& sim = Plug(kIdA, 1);
  sim.ControlOk("set current 850 1257 1453");
  StartUp();
  ASSERT_EQ(list_.size(), 1u);
  // The monitor keeps the copy it opened with; this copy names another model.
  list_[0].table[table::kModel] = 0x65;
  auto m = Open(kIdA);
  ASSERT_TRUE(m);
  SettledTick(*m);
  EXPECT_EQ(S(m->valueTexts()), (std::vector<std::string>{"-----", "-----", "-----"}));
  EXPECT_EQ(S(m->readingTime()), S(FormatDateTime(wallSeconds_, kStoredDateForm)));
  EXPECT_EQ(S(m->highestText()), "----- / ----- / -----");
  EXPECT_FALSE(QFile::exists(m->exchangeFilePath()));
}

TEST_F(MonitorSessionTest, ClearAsksAndForgetsTheExtremesOnYesOnly) {
  test::SimLogger& sim = Plug(kIdA, 1);
  sim.ControlOk("set current 850 1257 1453");
  StartUp();
  auto m = Open(kIdA);
  ASSERT_TRUE(m);
  SettledTick(*m);
  ui_.answers = {MessageAnswer::No, MessageAnswer::Yes};
  EXPECT_FALSE(m->AskAndClearExtremes(ui_));
  EXPECT_EQ(S(m->highestText()), "850ppm /  25.7ﾟC / 45.3%");
  EXPECT_TRUE(m->AskAndClearExtremes(ui_));
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(S(ui_.messages[0].text), "最大値、最小値をクリアしてよろしいですか？");
  EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(S(m->highestText()), "");
  sim.ControlOk("set current 900 1100 1453");
  for (int s = 0; s < 60; ++s) Second(*m);
  EXPECT_EQ(S(m->lowestText()), "900ppm /  10.0ﾟC / 45.3%");
}

}  // namespace
}  // namespace aq50::monitor
