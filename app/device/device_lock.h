// The exclusive-communication lock: keeps two communications with loggers from
// overlapping. One exists per DeviceAccess.
//
// In the window it is the device queue's own mark: the queue takes it, without
// waiting, on the window's thread as it hands a job to the device worker, and
// frees it there when the job's outcome is back; nothing else waits for it.
// In aq50ctl, which has no worker, a command takes it around its calls on the
// thread that makes them, and a caller that finds it held sleeps until its
// holder frees it or the wait has passed.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace aq50::device {

class DeviceLock {
 public:
  // Longest wait TryAcquire accepts; longer waits are cut to it.
  static constexpr int kMaxWaitMs = 10000;

  DeviceLock() = default;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

  // True when the calling thread now holds the lock. While another holds it
  // the call sleeps up to waitMs (at most kMaxWaitMs) for its release; it
  // delivers no events meanwhile, so a thread with an event loop asks with 0.
  // A holder asking again does not get it twice.
  bool TryAcquire(int waitMs);
  // Frees the lock when the calling thread holds it; from any other thread it
  // does nothing.
  void Release();
  bool IsHeld() const;

 private:
  mutable std::mutex guard_;
  std::condition_variable released_;
  bool held_ = false;
  std::thread::id holder_;
};

}  // namespace aq50::device
