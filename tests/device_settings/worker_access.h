// A device access whose work runs on the device worker, for tests on the real
// clock: it shows its messages to the test's scripted user (a hook sees each
// one as it is shown), notes the thread of every pause between link calls,
// and can keep the device busy with a long piece of work of its own.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "events_until.h"
#include "device_access.h"
#include "user_interface.h"

namespace aq50::test {

class WorkerAccess {
 public:
  static constexpr int kGenerousMs = 30000;

  explicit WorkerAccess(ScriptedUserInterface& ui)
      : shown_(ui), access_(shown_, [this](int ms) {
          {
            const std::lock_guard<std::mutex> hold(mutex_);
            pauseThreads_.push_back(QThread::currentThread());
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }) {
    access_.UseWorker();
  }

  device::DeviceAccess& access() { return access_; }
  // Called with each message as it is shown, before it is answered.
  void OnMessage(std::function<void(const Notice&)> hook) { shown_.hook = std::move(hook); }

  // Some pause came between link calls, and every one was on the worker.
  bool PausedOnlyOnWorker() {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (pauseThreads_.empty()) return false;
    for (const QThread* t : pauseThreads_) {
      if (t != access_.workerThread()) return false;
    }
    return true;
  }

  // A user's command of current-value reads that keeps the device busy for
  // at least `ms`; `done` is set once it has finished.
  void Occupy(uint32_t id, int ms, bool& done) {
    device::DeviceAccess* access = &access_;
    access_.RunCommand(
        [access, id, ms] {
          QElapsedTimer running;
          running.start();
          uint16_t a = 0, b = 0, c = 0;
          while (running.elapsed() < ms) access->GetCurrent(id, &a, &b, &c);
        },
        nullptr, [&done](bool) { done = true; });
  }

  // Delivers events until the condition holds or the generous bound passes.
  template <typename Condition>
  static bool EventsUntil(Condition condition) {
    return test::EventsUntil(condition);
  }

 private:
  // The scripted user, with the hook in front of it.
  class Shown final : public UserInterface {
   public:
    explicit Shown(ScriptedUserInterface& ui) : ui_(ui) {}
    MessageAnswer ShowMessage(const Notice& notice, MessageIcon icon, MessageButtons buttons) override {
      if (hook) hook(notice);
      return ui_.ShowMessage(notice, icon, buttons);
    }
    void ShowFailureReport(const FailureReport& report) override { ui_.ShowFailureReport(report); }
    std::optional<QString> ChooseFolder(const QString& path) override { return ui_.ChooseFolder(path); }
    std::optional<QString> ChooseOpenFile(const QString& path, const QString& filter) override {
      return ui_.ChooseOpenFile(path, filter);
    }
    std::function<void(const Notice&)> hook;

   protected:
    std::optional<QString> ShowSaveDialog(const QString& path, const QString& filter,
                                          const QString& suffix) override {
      return ui_.ChooseSaveFile(path, filter, suffix);
    }

   private:
    ScriptedUserInterface& ui_;
  };

  Shown shown_;
  std::mutex mutex_;
  std::vector<const QThread*> pauseThreads_;
  device::DeviceAccess access_;  // last: its worker ends before the rest
};

}  // namespace aq50::test
