// The exclusive-communication lock: keeps two communications with loggers from
// overlapping. One exists per process, owned with the device list.
//
// An operation the user started takes it with a 1000 ms wait and shows the
// busy message when that fails; periodic work (the current-value poll, the
// device poll) takes it with wait 0 and silently skips its turn. The holder
// releases it as soon as its sequence of calls is over.
#pragma once

#include <atomic>
#include <mutex>

namespace aq50::device {

class DeviceLock {
 public:
  // Longest wait TryAcquire accepts; longer waits are cut to it.
  static constexpr int kMaxWaitMs = 10000;

  DeviceLock() = default;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

  // True when the caller now holds the lock. While the lock is held elsewhere
  // the call waits up to waitMs (at most kMaxWaitMs), delivering the
  // application's events in 1 ms steps, for the holder to release it. While a
  // device scan is in progress it fails at once, whatever the wait.
  bool TryAcquire(int waitMs);
  // Clears the held flag, whoever holds it.
  void Release();
  bool IsHeld() const;

  // Set and cleared by the device scan around each poll. The scan holds the
  // lock itself and keeps events flowing; a command arriving meanwhile must
  // fail at once instead of waiting for a release that cannot come on the
  // same thread.
  void SetScanInProgress();
  void ClearScanInProgress();
  bool IsScanInProgress() const;

 private:
  // Serialises acquisitions: a second waiter queues behind the first. It is
  // recursive because the first waiter's events may try again on the same
  // thread; Release does not take it.
  std::recursive_mutex guard_;
  std::atomic<bool> held_{false};
  std::atomic<bool> scanInProgress_{false};
};

}  // namespace aq50::device
