#include "wait.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <thread>

#include "KvAq50Com.h"

namespace aq50::device {
namespace {

constexpr std::chrono::milliseconds kWaitStep{1};

void LinkIdle(void* /*context*/) { PumpEvents(); }

}  // namespace

void PumpEvents() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) return;
  QCoreApplication::processEvents();
}

void Wait(int ms) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const std::chrono::milliseconds span{ms};
  while (Clock::now() - start < span) {
    PumpEvents();
    std::this_thread::sleep_for(kWaitStep);
  }
}

BackgroundWork::BackgroundWork(std::function<void()> work)
    : thread_([this, work = std::move(work)] {
        work();
        done_ = true;
      }) {}

BackgroundWork::~BackgroundWork() {
  if (thread_.joinable()) thread_.join();
}

void BackgroundWork::Finish() {
  while (!done_.load()) {
    PumpEvents();
    std::this_thread::sleep_for(kWaitStep);
  }
  if (thread_.joinable()) thread_.join();
}

void RunWithEventsFlowing(std::function<void()> work) {
  BackgroundWork background(std::move(work));
  background.Finish();
}

void InstallLinkIdleHook() { KvAq50Com_SetIdleHook(&LinkIdle, nullptr); }

void RemoveLinkIdleHook() { KvAq50Com_SetIdleHook(nullptr, nullptr); }

}  // namespace aq50::device
