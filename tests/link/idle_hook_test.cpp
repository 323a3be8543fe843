// The idle hook: the application's event loop keeps running during the
// library's waits, on the thread that set the hook and on no other.
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "logger_fixture.h"

namespace aq50::linktest {
namespace {

using Clock = std::chrono::steady_clock;

struct HookLog {
  std::atomic<int> calls{0};
  std::atomic<int> callsOffThread{0};
  std::thread::id owner = std::this_thread::get_id();
  Clock::time_point first{};
  Clock::time_point last{};
};

void RecordCall(void* context) {
  auto* log = static_cast<HookLog*>(context);
  if (std::this_thread::get_id() != log->owner) {
    ++log->callsOffThread;
    return;
  }
  const auto now = Clock::now();
  if (log->calls++ == 0) log->first = now;
  log->last = now;
}

class IdleHookTest : public LoggerTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartAndIdentify()); }
  void TearDown() override { KvAq50Com_SetIdleHook(nullptr, nullptr); }
};

TEST_F(IdleHookTest, RunsDuringAnExchangeOnTheThreadThatSetIt) {
  HookLog log;
  KvAq50Com_SetIdleHook(&RecordCall, &log);
  uint16_t a = 0, b = 0, c = 0;
  ASSERT_EQ(KvAq50Com_GetCurrent(id(), &a, &b, &c), KVAQ50_OK);
  EXPECT_GT(log.calls.load(), 0);
  EXPECT_EQ(log.callsOffThread.load(), 0);
}

TEST_F(IdleHookTest, KeepsRunningWhileTheLibraryWaitsForAnAnswer) {
  // A sensor request waits up to 500 ms for its answer after the 100 ms pause;
  // hook calls long after the pause can only come from the read.
  HookLog log;
  KvAq50Com_SetIdleHook(&RecordCall, &log);
  sim().ControlOk("fault kind=no-answer,cmd=0xA6");
  int32_t on = 0;
  ASSERT_EQ(KvAq50Com_GetAutoCalibSetting(id(), &on), KVAQ50_ERR_NO_START);
  ASSERT_GT(log.calls.load(), 0);
  EXPECT_GE(log.last - log.first, std::chrono::milliseconds(300));
}

TEST_F(IdleHookTest, RunsWhileThePortIsBusy) {
  HookLog log;
  KvAq50Com_SetIdleHook(&RecordCall, &log);
  sim().ControlOk("busy on");
  uint16_t a = 0, b = 0, c = 0;
  ASSERT_EQ(KvAq50Com_GetCurrent(id(), &a, &b, &c), KVAQ50_ERR_PORT_BUSY);
  EXPECT_GE(log.calls.load(), 3) << "one idle step before each of the three open attempts";
}

TEST_F(IdleHookTest, IsNeverCalledOnAnotherThread) {
  HookLog log;
  KvAq50Com_SetIdleHook(&RecordCall, &log);
  std::thread other([this] {
    uint16_t a = 0, b = 0, c = 0;
    EXPECT_EQ(KvAq50Com_GetCurrent(id(), &a, &b, &c), KVAQ50_OK);
  });
  other.join();
  EXPECT_EQ(log.calls.load(), 0);
  EXPECT_EQ(log.callsOffThread.load(), 0);
}

TEST_F(IdleHookTest, BelongsToTheThreadThatSetItLast) {
  HookLog log;
  std::thread setter([&log] {
    log.owner = std::this_thread::get_id();
    KvAq50Com_SetIdleHook(&RecordCall, &log);
  });
  setter.join();
  uint16_t a = 0, b = 0, c = 0;
  ASSERT_EQ(KvAq50Com_GetCurrent(id(), &a, &b, &c), KVAQ50_OK);
  EXPECT_EQ(log.calls.load(), 0);
  EXPECT_EQ(log.callsOffThread.load(), 0);
}

TEST_F(IdleHookTest, ClearingItStopsTheCalls) {
  HookLog log;
  KvAq50Com_SetIdleHook(&RecordCall, &log);
  KvAq50Com_SetIdleHook(nullptr, nullptr);
  uint16_t a = 0, b = 0, c = 0;
  ASSERT_EQ(KvAq50Com_GetCurrent(id(), &a, &b, &c), KVAQ50_OK);
  EXPECT_EQ(log.calls.load(), 0);
}

// What a user-interface thread does: it keeps its event loop running through
// the hook while a worker downloads, and polls the progress from inside it.
struct ProgressPoller {
  uint32_t id = 0;
  std::atomic<int> runningSeen{0};
};

void PollProgress(void* context) {
  auto* poller = static_cast<ProgressPoller*>(context);
  uint16_t total = 0, done = 0;
  if (KvAq50Com_GetRcvStatus(poller->id, &total, &done) == KVAQ50_OK) ++poller->runningSeen;
}

TEST(IdleHookWithTransfer, TheHookMayReadTheProgressOfAWorkersTransfer) {
  test::PortDir dir;
  test::SimOptions downloadOptions;
  downloadOptions.records = 3000;
  test::SimOptions otherOptions;
  otherOptions.com = 2;
  otherOptions.id = 0x00A50002;
  test::SimLogger downloading(dir.path(), downloadOptions);
  test::SimLogger other(dir.path(), otherOptions);
  uint32_t id = 0, otherId = 0;
  uint16_t model = 0;
  char name[33] = {};
  ASSERT_EQ(KvAq50Com_GetConctMachInfo(downloading.com(), &id, &model, name), KVAQ50_OK);
  ASSERT_EQ(KvAq50Com_GetConctMachInfo(other.com(), &otherId, &model, name), KVAQ50_OK);

  ProgressPoller poller;
  poller.id = id;
  KvAq50Com_SetIdleHook(&PollProgress, &poller);
  std::vector<uint16_t> ch(3000);
  std::array<uint8_t, 192> header{};
  std::atomic<int32_t> result{1};
  std::thread worker([&] { result = KvAq50Com_GetRecData(id, ch.data(), ch.data(), ch.data(), header.data(), 0); });
  // Meanwhile this thread talks to the other logger, its waits pumping the hook.
  int exchanges = 0;
  int failures = 0;
  while (result.load() == 1 && exchanges < 1000) {
    uint16_t a = 0, b = 0, c = 0;
    if (KvAq50Com_GetCurrent(otherId, &a, &b, &c) != KVAQ50_OK) ++failures;
    ++exchanges;
  }
  worker.join();
  KvAq50Com_SetIdleHook(nullptr, nullptr);
  EXPECT_EQ(result.load(), 3000);
  EXPECT_EQ(failures, 0);
  EXPECT_GT(poller.runningSeen.load(), 0);
}

}  // namespace
}  // namespace aq50::linktest
