// The exclusive-communication lock: who gets it, how long a caller waits for
// it, and that only its holder frees it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "device_lock.h"

namespace aq50::device {
namespace {

using Clock = std::chrono::steady_clock;

TEST(DeviceLock, FreeLockIsTakenOnceAndReleasedByItsHolder) {
  DeviceLock lock;
  EXPECT_FALSE(lock.IsHeld());
  ASSERT_TRUE(lock.TryAcquire(0));
  EXPECT_TRUE(lock.IsHeld());
  EXPECT_FALSE(lock.TryAcquire(0)) << "the holder does not get it twice";
  EXPECT_FALSE(lock.TryAcquire(1000)) << "nor does it wait for itself";
  lock.Release();
  EXPECT_FALSE(lock.IsHeld());
  lock.Release();  // freeing a free lock changes nothing
  EXPECT_TRUE(lock.TryAcquire(0));
}

TEST(DeviceLock, OnlyTheHolderFreesIt) {
  DeviceLock lock;
  ASSERT_TRUE(lock.TryAcquire(0));
  std::thread other([&lock] {
    lock.Release();
    EXPECT_FALSE(lock.TryAcquire(0));
  });
  other.join();
  EXPECT_TRUE(lock.IsHeld()) << "another thread's release left it held";
  lock.Release();
  EXPECT_FALSE(lock.IsHeld());
}

TEST(DeviceLock, AWaiterGetsTheLockWhenItsHolderFreesIt) {
  DeviceLock lock;
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread holder([&] {
    ASSERT_TRUE(lock.TryAcquire(0));
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lock.Release();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(lock.TryAcquire(0)) << "wait 0 on a held lock fails at once";
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
  });
  EXPECT_TRUE(lock.TryAcquire(5000));
  releaser.join();
  holder.join();
  EXPECT_TRUE(lock.IsHeld());
  lock.Release();
}

TEST(DeviceLock, LongWaitsAreCutToTenSeconds) {
  // The only test that measures time: a wait of 15 s must end after about 10 s.
  DeviceLock lock;
  std::thread holder([&lock] { ASSERT_TRUE(lock.TryAcquire(0)); });
  holder.join();
  const auto start = Clock::now();
  EXPECT_FALSE(lock.TryAcquire(15000));
  const auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(9500));
  EXPECT_LT(took, std::chrono::milliseconds(14500)) << "the wait was not cut to 10 s";
}

}  // namespace
}  // namespace aq50::device
