// The exclusive-communication lock: who gets it, how long a caller waits for
// it, and that the scan flag turns every attempt away at once. Whether a call
// waited is seen without a clock: a wait delivers the application's events, so
// an event posted before the call has run afterwards only if the call waited.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

#include "device_lock.h"

namespace aq50::device {
namespace {

// Posts an event that marks the flag when it is delivered.
void PostMark(bool* flag) {
  QTimer::singleShot(0, QCoreApplication::instance(), [flag] { *flag = true; });
}

// Delivers whatever is still pending, so that one test's event cannot reach the next.
void Drain() { QCoreApplication::processEvents(); }

TEST(DeviceLock, FreeLockIsTakenAndReleased) {
  DeviceLock lock;
  EXPECT_FALSE(lock.IsHeld());
  ASSERT_TRUE(lock.TryAcquire(0));
  EXPECT_TRUE(lock.IsHeld());
  EXPECT_FALSE(lock.TryAcquire(0)) << "a second caller does not get a held lock";
  lock.Release();
  EXPECT_FALSE(lock.IsHeld());
  EXPECT_TRUE(lock.TryAcquire(1000));
}

TEST(DeviceLock, ReleaseDoesNotAskWhoHoldsIt) {
  DeviceLock lock;
  lock.Release();
  EXPECT_FALSE(lock.IsHeld());
  ASSERT_TRUE(lock.TryAcquire(0));
  lock.Release();
  lock.Release();
  EXPECT_FALSE(lock.IsHeld());
}

TEST(DeviceLock, WaitZeroOnAHeldLockFailsWithoutWaiting) {
  DeviceLock lock;
  ASSERT_TRUE(lock.TryAcquire(0));
  bool delivered = false;
  PostMark(&delivered);
  EXPECT_FALSE(lock.TryAcquire(0));
  EXPECT_FALSE(delivered) << "no events were delivered, so the call did not wait";
  EXPECT_TRUE(lock.IsHeld());
  Drain();
}

TEST(DeviceLock, ScanFlagTurnsAwayEvenAFreeLockAtOnce) {
  DeviceLock lock;
  lock.SetScanInProgress();
  EXPECT_TRUE(lock.IsScanInProgress());
  bool delivered = false;
  PostMark(&delivered);
  EXPECT_FALSE(lock.TryAcquire(1000));
  EXPECT_FALSE(delivered) << "the call returned before delivering any event";
  EXPECT_FALSE(lock.IsHeld());

  lock.ClearScanInProgress();
  EXPECT_FALSE(lock.IsScanInProgress());
  EXPECT_TRUE(lock.TryAcquire(0));
  Drain();
}

TEST(DeviceLock, WaiterDeliversEventsAndGetsTheLockWhenAnEventReleasesIt) {
  // The holder is an operation running from the event loop; it finishes while
  // the second caller waits.
  DeviceLock lock;
  ASSERT_TRUE(lock.TryAcquire(0));
  QTimer::singleShot(20, QCoreApplication::instance(), [&lock] { lock.Release(); });
  EXPECT_TRUE(lock.TryAcquire(5000));
  EXPECT_TRUE(lock.IsHeld());
}

TEST(DeviceLock, NestedWaiterOnTheSameThreadDoesNotDeadlock) {
  // A command delivered while a first caller waits may itself wait for the
  // lock on the same thread; it must queue, not hang.
  DeviceLock lock;
  ASSERT_TRUE(lock.TryAcquire(0));
  bool innerDone = false;
  bool innerResult = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [&] {
    innerResult = lock.TryAcquire(50);
    innerDone = true;
  });
  EXPECT_FALSE(lock.TryAcquire(300));
  EXPECT_TRUE(innerDone);
  EXPECT_FALSE(innerResult);
}

TEST(DeviceLock, LongWaitsAreCutToTenSeconds) {
  // The only test that measures time: a wait of 15 s must end after about 10 s.
  DeviceLock lock;
  ASSERT_TRUE(lock.TryAcquire(0));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(lock.TryAcquire(15000));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(9500));
  EXPECT_LT(took, std::chrono::milliseconds(14500)) << "the wait was not cut to 10 s";
}

}  // namespace
}  // namespace aq50::device
