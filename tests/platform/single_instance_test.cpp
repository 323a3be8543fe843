/*
 * Checks that a named lock has one holder at a time, both within a process and across processes.
 * The probe acts as the other process: in "lock" mode it tries once and reports through its exit
 * code, and in "hold" mode it keeps the lock until it is killed or its input closes. IsLockHeld is
 * checked as a pure look that must not disturb anyone taking the lock.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <atomic>
#include <thread>

#include "platform_test_support.h"
#include "single_instance.h"

namespace aq50::platform {
namespace {

using test::ProbePath;
using test::RunProbe;

// These match the probe's exit codes. RunProbe's -1 for a probe that did not finish equals
// neither, so it cannot pass for an answer.
constexpr int kProbeTookLock = 0;
constexpr int kProbeFoundBusy = 1;
const QString kName = QStringLiteral("Korvell_AQ-50_InitInstance");

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
  SingleInstanceLock first;
  SingleInstanceLock second;
  ASSERT_TRUE(first.TryLock(kName));
  EXPECT_FALSE(second.TryLock(kName)) << "same process, second lock";
  EXPECT_EQ(RunProbe({QStringLiteral("lock"), kName}), kProbeFoundBusy) << "another process";

  SingleInstanceLock other;
  EXPECT_TRUE(other.TryLock(QStringLiteral("Korvell_Aq50_TSR_InitInstance"))) << "names are independent";

  first.Unlock();
  // The probe's own lock ends with its process, which leaves the name free for the second lock
  // below.
  EXPECT_EQ(RunProbe({QStringLiteral("lock"), kName}), kProbeTookLock);
  EXPECT_TRUE(second.TryLock(kName));
}

TEST(SingleInstanceLock, HolderThatDiesWithoutCleaningUpReleasesTheLock) {
  QProcess holder;
  holder.start(ProbePath(), {QStringLiteral("hold"), kName});
  // The probe prints its line only after taking the lock, so a readable line means it is held.
  // Stopping on NotRunning as well makes a probe that failed to start end the wait early.
  ASSERT_TRUE(test::WaitFor([&] {
    holder.waitForReadyRead(10);
    return holder.canReadLine() || holder.state() == QProcess::NotRunning;
  }));
  ASSERT_EQ(holder.readLine(), QByteArray("locked\n"));

  SingleInstanceLock lock;
  EXPECT_FALSE(lock.TryLock(kName));
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(test::kGenerousWaitMs));
  EXPECT_TRUE(lock.TryLock(kName));
}

TEST(IsLockHeld, SeesHoldersHereAndInOtherProcessesWithoutTakingTheLock) {
  const QString name = QStringLiteral("Korvell_Aq50_TSR_InitInstance");
  EXPECT_FALSE(IsLockHeld(name));
  EXPECT_FALSE(IsLockHeld(name)) << "looking leaves the lock free";
  {
    SingleInstanceLock here;
    ASSERT_TRUE(here.TryLock(name));
    EXPECT_TRUE(IsLockHeld(name));
  }
  QProcess holder;
  holder.start(ProbePath(), {QStringLiteral("hold"), name});
  ASSERT_TRUE(test::WaitFor([&] {
    holder.waitForReadyRead(10);
    return holder.canReadLine() || holder.state() == QProcess::NotRunning;
  }));
  ASSERT_EQ(holder.readLine(), QByteArray("locked\n"));
  EXPECT_TRUE(IsLockHeld(name));
  // Closing its input ends the probe's read loop, so this holder leaves normally, unlike the
  // killed one above.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(test::kGenerousWaitMs));
  EXPECT_FALSE(IsLockHeld(name));
}

// A program that looks whether a copy runs (the main program looking for the
// launcher, a test waiting for a start) must never turn away a copy that is
// starting at that very moment.
TEST(IsLockHeld, LookingWhileACopyStartsNeverTurnsItAway) {
  const QString name = QStringLiteral("Korvell_Aq50_TSR_InitInstance");
  std::atomic<bool> done{false};
  std::thread looker([&] {
    while (!done) (void)IsLockHeld(name);
  });
  int refused = 0;
  // Each lock is released at the end of its pass, so only the looking thread could cause a
  // refusal. Refusals are counted and judged after the join, since leaving the test with the
  // thread still joinable would terminate the program.
  for (int i = 0; i < 2000; ++i) {
    SingleInstanceLock starting;
    if (!starting.TryLock(name)) ++refused;
  }
  done = true;
  looker.join();
  EXPECT_EQ(refused, 0);
}

}  // namespace
}  // namespace aq50::platform
