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
#include <vector>

#include "events_until.h"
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
  static bool EventsUntil(Condition condition) {
    return test::EventsUntil(condition);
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

// The queue of the window: work handed over with RunCommand and RunIfIdle.
class DeviceQueueTest : public DeviceWorkerTest {
 protected:
  void SetUp() override {
    DeviceWorkerTest::SetUp();
    access_.UseWorker();
  }

  // A job of reads lasting `ms`, noting the thread it ran on.
  DeviceAccess::Work Reads(int ms, std::atomic<const QThread*>* ranOn = nullptr) {
    auto job = ReadsFor(ms);
    return [job, ranOn] {
      if (ranOn != nullptr) *ranOn = QThread::currentThread();
      job();
    };
  }
};

TEST_F(DeviceQueueTest, CommandsRunOnTheWorkerInTheirOrderAndTheCallerGoesOnMeanwhile) {
  std::vector<int> order;
  std::atomic<const QThread*> ranOn{nullptr};
  QObject receiver;
  access_.RunCommand(Reads(300, &ranOn), &receiver, [&](bool ran) {
    EXPECT_TRUE(ran);
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    order.push_back(1);
  });
  access_.RunCommand(Reads(0), &receiver, [&](bool ran) {
    EXPECT_TRUE(ran);
    order.push_back(2);
  });
  // Returned at once: the reads run elsewhere.
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(access_.IsBusy());
  EXPECT_FALSE(access_.RunIfIdle(Reads(0), &receiver, [] { ADD_FAILURE() << "a skipped turn runs nothing"; }));
  ASSERT_TRUE(EventsUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(ranOn.load(), access_.workerThread());
  EXPECT_FALSE(access_.IsBusy());
  EXPECT_TRUE(ui_.messages.empty());

  bool polled = false;
  EXPECT_TRUE(access_.RunIfIdle(Reads(0), &receiver, [&] { polled = true; }));
  ASSERT_TRUE(EventsUntil([&] { return polled; }));
}

TEST_F(DeviceQueueTest, ACommandThatCannotStartWithin1000MsIsDroppedWithTheBusyMessage) {
  const struct {
    const char* name;
    int runningMs;
    bool quiet;
    bool runs;
  } cases[] = {
      {"the work before ends within the wait", 300, false, true},
      {"the work before outlasts the wait", 2500, false, false},
      {"a quiet command is dropped without a message", 2500, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.messages.clear();
    QObject receiver;
    bool first = false;
    std::optional<bool> second;
    bool secondWorked = false;
    access_.RunCommand(Reads(c.runningMs), &receiver, [&](bool) { first = true; });
    QElapsedTimer waited;
    waited.start();
    qint64 toldAfterMs = 0;
    bool firstOverWhenTold = false;
    access_.RunCommand([&secondWorked] { secondWorked = true; }, &receiver,
                       [&](bool ran) {
                         second = ran;
                         toldAfterMs = waited.elapsed();
                         firstOverWhenTold = first;
                       },
                       c.quiet);
    ASSERT_TRUE(EventsUntil([&] { return first && second.has_value(); }));
    EXPECT_EQ(*second, c.runs);
    EXPECT_EQ(secondWorked, c.runs);
    if (c.runs) {
      EXPECT_TRUE(ui_.messages.empty());
    } else {
      EXPECT_GE(toldAfterMs, 1000);
      EXPECT_FALSE(firstOverWhenTold) << "dropped while the work before still ran";
      ASSERT_EQ(ui_.messages.size(), c.quiet ? 0u : 1u);
      if (!c.quiet) {
        EXPECT_EQ(ui_.messages[0].notice, Notice(kTextBusy));
      }
    }
    ASSERT_TRUE(EventsUntil([&] { return !access_.IsBusy(); }));
  }
}

TEST_F(DeviceQueueTest, AnAskerGoneBeforeTheOutcomeIsNotToldAndTheQueueGoesOn) {
  bool told = false;
  auto receiver = std::make_unique<QObject>();
  access_.RunCommand(Reads(300), receiver.get(), [&told](bool) { told = true; });
  receiver.reset();
  bool next = false;
  access_.RunCommand(Reads(0), nullptr, [&next](bool ran) { next = ran; });
  ASSERT_TRUE(EventsUntil([&] { return next; }));
  EXPECT_FALSE(told);
  EXPECT_FALSE(access_.IsBusy());
}

TEST(DeviceDirectTest, WithoutTheWorkerACommandRunsOnTheCallingThreadBeforeTheCallReturns) {
  ScriptedUserInterface ui;
  DeviceAccess access(ui);
  const QThread* ranOn = nullptr;
  std::optional<bool> told;
  access.RunCommand([&] { ranOn = QThread::currentThread(); }, nullptr, [&](bool ran) { told = ran; });
  ASSERT_TRUE(told.has_value());
  EXPECT_TRUE(*told);
  EXPECT_EQ(ranOn, QThread::currentThread());
  EXPECT_FALSE(access.IsBusy());
  // Held by another command of this thread: busy at once for periodic work,
  // and after the wait for a command.
  ASSERT_TRUE(access.lock().TryAcquire(0));
  EXPECT_FALSE(access.RunIfIdle([] {}, nullptr, [] {}));
  told.reset();
  access.RunCommand([] { ADD_FAILURE(); }, nullptr, [&](bool ran) { told = ran; });
  ASSERT_TRUE(told.has_value());
  EXPECT_FALSE(*told);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].notice, Notice(kTextBusy));
  access.lock().Release();
}

}  // namespace
}  // namespace aq50::device
