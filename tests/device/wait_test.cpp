// Waits keep the application's events flowing: the program's own pauses and,
// once the hook is installed, the link library's waits for a logger.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "KvAq50Com.h"
#include "sim_logger.h"
#include "wait.h"

namespace aq50::device {
namespace {

void PostMark(bool* flag) {
  QTimer::singleShot(0, QCoreApplication::instance(), [flag] { *flag = true; });
}

TEST(Wait, DeliversEventsAndLastsAtLeastTheGivenTime) {
  bool delivered = false;
  PostMark(&delivered);
  const auto start = std::chrono::steady_clock::now();
  Wait(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_TRUE(delivered);
}

TEST(Wait, ZeroReturnsWithoutDeliveringAnything) {
  bool delivered = false;
  PostMark(&delivered);
  Wait(0);
  Wait(-5);
  EXPECT_FALSE(delivered);
  QCoreApplication::processEvents();
  EXPECT_TRUE(delivered);
}

TEST(Wait, OnAnotherThreadOnlyWaits) {
  // A download worker pauses too; the application's events stay on their thread.
  bool delivered = false;
  PostMark(&delivered);
  std::chrono::steady_clock::duration took{};
  std::thread worker([&took] {
    const auto start = std::chrono::steady_clock::now();
    Wait(20);
    took = std::chrono::steady_clock::now() - start;
  });
  worker.join();
  EXPECT_GE(took, std::chrono::milliseconds(20));
  EXPECT_FALSE(delivered);
  QCoreApplication::processEvents();
}

// Work that waits on the disk runs on a thread of its own while the window's
// events flow; Finish() returns only once the work has ended.
TEST(BackgroundWork, EventsFlowUntilTheWorkHasEndedOnItsOwnThread) {
  // The work ends only once an event of the application's thread has been
  // delivered: Finish() must keep events flowing, or this never ends.
  std::atomic<bool> delivered{false};
  QTimer::singleShot(0, QCoreApplication::instance(), [&delivered] { delivered = true; });
  std::thread::id ranOn;
  bool sawEvent = false;
  bool ended = false;
  RunWithEventsFlowing([&] {
    ranOn = std::this_thread::get_id();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!delivered.load() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sawEvent = delivered.load();
    ended = true;
  });
  EXPECT_TRUE(ended);
  EXPECT_TRUE(sawEvent);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(BackgroundWork, GoesOnBesideTheCallerAndIsWaitedForAtTheEnd) {
  std::atomic<bool> release{false};
  std::atomic<bool> ended{false};
  {
    BackgroundWork work([&] {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!release.load() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ended = true;
    });
    // The caller goes on while the work has not ended.
    EXPECT_FALSE(work.Done());
    release = true;
    // Leaving the scope waits for the work, events or not.
  }
  EXPECT_TRUE(ended.load());

  // Finish() on work that has already ended returns at once, and twice is fine.
  BackgroundWork quick([] {});
  quick.Finish();
  EXPECT_TRUE(quick.Done());
  quick.Finish();
}

// WaitFor sleeps in the event loop: timers tick meanwhile, another thread's
// wake-up ends it as soon as the flag is set (long before its deadline), and
// without one it ends at the deadline with the flag still clear.
TEST(WaitFor, EndsOnTheOtherThreadsWakeOrAtItsDeadline) {
  // Nothing else wakes the loop here: only the other thread's wake-up can
  // end the wait before its two-minute deadline.
  std::atomic<bool> done{false};
  std::thread other([&done] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
    WakeApplicationThread();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitFor(done, 120000));
  other.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(5);
  std::atomic<bool> never{false};
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitFor(never, 50));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
  EXPECT_GT(ticks, 0);
}

TEST(LinkIdleHook, KeepsEventsFlowingWhileTheLibraryWaitsForALogger) {
  test::PortDir dir;
  test::SimLogger sim(dir.path(), {});
  uint32_t id = 0;
  uint16_t model = 0;
  char name[33] = {};
  ASSERT_EQ(KvAq50Com_GetConctMachInfo(sim.com(), &id, &model, name), KVAQ50_OK);
  sim.ControlOk("fault kind=no-answer,cmd=0x33,count=0");
  uint16_t a = 0, b = 0, c = 0;

  bool delivered = false;
  PostMark(&delivered);
  ASSERT_EQ(KvAq50Com_GetCurrent(id, &a, &b, &c), KVAQ50_ERR_NO_START);
  EXPECT_FALSE(delivered) << "without the hook the library does not deliver events";

  InstallLinkIdleHook();
  ASSERT_EQ(KvAq50Com_GetCurrent(id, &a, &b, &c), KVAQ50_ERR_NO_START);
  EXPECT_TRUE(delivered);

  RemoveLinkIdleHook();
  delivered = false;
  PostMark(&delivered);
  ASSERT_EQ(KvAq50Com_GetCurrent(id, &a, &b, &c), KVAQ50_ERR_NO_START);
  EXPECT_FALSE(delivered);
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace aq50::device
