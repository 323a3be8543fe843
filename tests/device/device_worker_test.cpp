// Link calls handed to the device worker, against a virtual logger on the
// real clock: where they run, how their results come back, and the lock's
// rules while a job holds it (a user action waits up to 1000 ms and then
// shows the busy message; periodic work skips its turn at once).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>

#include "KvAq50Com.h"
#include "device_access.h"
#include "notice.h"
#include "sim_logger.h"
#include "text_ids.h"
#include "user_interface.h"

namespace aq50::device {
namespace {

constexpr int kGenerousMs = 30000;

class DeviceWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = std::make_unique<test::SimLogger>(dir_.path(), test::SimOptions{});
    uint16_t model = 0;
    char name[33] = {};
    ASSERT_EQ(KvAq50Com_GetConctMachInfo(sim_->com(), &id_, &model, name), KVAQ50_OK);
  }

  // Delivers events until the condition holds or the generous bound passes.
  template <typename Condition>
  bool EventsUntil(Condition condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < kGenerousMs) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return condition();
  }

  // A job of current-value reads that lasts at least `ms` on the real clock.
  DeviceWorker::Job ReadsFor(int ms) {
    DeviceAccess* access = &access_;
    const uint32_t id = id_;
    return [access, id, ms] {
      QElapsedTimer running;
      running.start();
      int32_t rc = KVAQ50_OK;
      uint16_t a = 0, b = 0, c = 0;
      do {
        rc = access->GetCurrent(id, &a, &b, &c);
      } while (rc == KVAQ50_OK && running.elapsed() < ms);
      return rc;
    };
  }

  test::PortDir dir_;
  std::unique_ptr<test::SimLogger> sim_;
  uint32_t id_ = 0;
  ScriptedUserInterface ui_;
  DeviceAccess access_{ui_};
};

TEST_F(DeviceWorkerTest, AJobRunsOnTheWorkerAndItsResultComesBackOnTheCallingThreadAfterTheLockIsFree) {
  sim_->ControlOk("set current 850 1257 1453");
  ASSERT_TRUE(access_.lock().TryAcquire(0));
  std::atomic<const QThread*> jobThread{nullptr};
  const QThread* doneThread = nullptr;
  std::optional<int32_t> result;
  bool heldAtDone = true;
  uint16_t co2 = 0;
  QObject receiver;
  DeviceAccess* access = &access_;
  const uint32_t id = id_;
  access_.RunHoldingLock(
      [&jobThread, &co2, access, id] {
        jobThread = QThread::currentThread();
        uint16_t t = 0, h = 0;
        return access->GetCurrent(id, &co2, &t, &h);
      },
      &receiver,
      [&](int32_t rc) {
        doneThread = QThread::currentThread();
        heldAtDone = access_.lock().IsHeld();
        result = rc;
      });
  // Nothing comes back until the calling thread's event loop turns.
  EXPECT_TRUE(access_.lock().IsHeld());
  EXPECT_FALSE(result.has_value());
  ASSERT_TRUE(EventsUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, KVAQ50_OK);
  EXPECT_EQ(co2, 850);
  EXPECT_EQ(jobThread.load(), access_.workerThread());
  EXPECT_NE(jobThread.load(), QThread::currentThread());
  EXPECT_EQ(doneThread, QThread::currentThread());
  EXPECT_FALSE(heldAtDone);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DeviceWorkerTest, WhileAJobHoldsTheLockUserActionsWaitUpTo1000MsAndPeriodicWorkSkipsItsTurn) {
  const struct {
    const char* name;
    int jobMs;
    bool commandGetsTheLock;
  } cases[] = {
      {"a short job ends within the command's wait", 200, true},
      {"a job longer than the wait leaves the command busy", 2500, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.messages.clear();
    ASSERT_TRUE(access_.lock().TryAcquire(0));
    bool finished = false;
    QObject receiver;
    access_.RunHoldingLock(ReadsFor(c.jobMs), &receiver, [&](int32_t) { finished = true; });

    EXPECT_FALSE(access_.lock().TryAcquire(0)) << "periodic work skips its turn";
    // The window's thread keeps turning while the command waits.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    QElapsedTimer waited;
    waited.start();
    const bool got = access_.AcquireForCommand();
    const qint64 waitedMs = waited.elapsed();
    ticker.stop();
    EXPECT_EQ(got, c.commandGetsTheLock);
    EXPECT_GT(ticks, 0);
    if (got) {
      EXPECT_TRUE(ui_.messages.empty());
      EXPECT_TRUE(finished);
      access_.lock().Release();
    } else {
      EXPECT_GE(waitedMs, 1000);
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_EQ(ui_.messages[0].notice, Notice(kTextBusy));
      ASSERT_TRUE(EventsUntil([&] { return finished; }));
      EXPECT_FALSE(access_.lock().IsHeld());
    }
  }
}

TEST_F(DeviceWorkerTest, AReceiverGoneBeforeTheResultIsNotToldAndTheLockIsStillFreed) {
  ASSERT_TRUE(access_.lock().TryAcquire(0));
  bool told = false;
  auto receiver = std::make_unique<QObject>();
  access_.RunHoldingLock(ReadsFor(300), receiver.get(), [&told](int32_t) { told = true; });
  receiver.reset();
  ASSERT_TRUE(EventsUntil([&] { return !access_.lock().IsHeld(); }));
  // A later job comes back as usual: the queue goes on.
  ASSERT_TRUE(access_.lock().TryAcquire(0));
  bool next = false;
  QObject second;
  access_.RunHoldingLock(ReadsFor(0), &second, [&next](int32_t) { next = true; });
  ASSERT_TRUE(EventsUntil([&] { return next; }));
  EXPECT_FALSE(told);
}

}  // namespace
}  // namespace aq50::device
