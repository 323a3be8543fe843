/*
 * Ownership is a flag plus a thread id, both guarded by a mutex that is held only while they are
 * checked or changed, not for as long as the lock is owned.
 */
#include "device_lock.h"

#include <algorithm>
#include <chrono>

namespace aq50::device {

bool DeviceLock::TryAcquire(int waitMs) {
  const int wait = std::clamp(waitMs, 0, kMaxWaitMs);
  std::unique_lock<std::mutex> lock(guard_);
  // A holder asking again skips the wait, since only its own Release could end it.
  if (held_ && wait > 0 && holder_ != std::this_thread::get_id()) {
    released_.wait_for(lock, std::chrono::milliseconds(wait), [this] { return !held_; });
  }
  if (held_) return false;
  held_ = true;
  holder_ = std::this_thread::get_id();
  return true;
}

void DeviceLock::Release() {
  {
    std::lock_guard<std::mutex> lock(guard_);
    if (!held_ || holder_ != std::this_thread::get_id()) return;
    held_ = false;
    holder_ = {};
  }
  released_.notify_one();
}

bool DeviceLock::IsHeld() const {
  std::lock_guard<std::mutex> lock(guard_);
  return held_;
}

}  // namespace aq50::device
