/*
 * Lets a thread wait while the application's events keep being delivered. Each wait depends on
 * which thread calls it: the application's thread runs or sleeps in the Qt event loop, while other
 * threads just sleep in short steps. Background work joins the two sides by setting a flag and
 * then waking the event loop.
 */
#include "wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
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

bool WaitFor(const std::atomic<bool>& done, int ms) {
  QCoreApplication* const app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done.load() && Clock::now() < end) std::this_thread::sleep_for(kWaitStep);
    return done.load();
  }
  // The deadline is a timer of its own: its tick ends the sleep in the
  // event loop when nothing else does.
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  // A negative time becomes 0. The timer then still counts as active until the event loop has run,
  // so an unset flag gets one round of events even with no time to wait.
  deadline.start(ms > 0 ? ms : 0);
  while (!done.load() && deadline.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done.load();
}

void WakeApplicationThread() {
  QCoreApplication* const app = QCoreApplication::instance();
  if (app == nullptr) return;
  // The empty call does nothing itself; posting it ends the event loop's sleep, and the waiter
  // reads its flag again.
  QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
}

// The flag is declared before the thread and so is initialised before the work can set it.
BackgroundWork::BackgroundWork(std::function<void()> work)
    : thread_([this, work = std::move(work)] {
        work();
        // Set before the wake-up; the other way round a waiter could wake, find false and go back
        // to sleep.
        done_ = true;
        WakeApplicationThread();
      }) {}

BackgroundWork::~BackgroundWork() {
  if (thread_.joinable()) thread_.join();
}

void BackgroundWork::Finish() {
  while (!WaitFor(done_, 1000)) {
  }
  // The flag is set while the thread is still finishing, so the join is needed even after it reads
  // true.
  if (thread_.joinable()) thread_.join();
}

void RunWithEventsFlowing(std::function<void()> work) {
  BackgroundWork background(std::move(work));
  background.Finish();
}

void InstallLinkIdleHook() { KvAq50Com_SetIdleHook(&LinkIdle, nullptr); }

void RemoveLinkIdleHook() { KvAq50Com_SetIdleHook(nullptr, nullptr); }

}  // namespace aq50::device
