/*
 * Ownership is one atomic flag flipped by compare-exchange; the mutex only queues those who wait
 * for it, which is why the flag can be cleared without it.
 */
#include "device_lock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "wait.h"

namespace aq50::device {

bool DeviceLock::TryAcquire(int waitMs) {
  const int wait = std::min(waitMs, kMaxWaitMs);
  // Tested before the mutex, so a command arriving during a scan never queues behind a waiter.
  if (scanInProgress_.load()) return false;

  std::lock_guard<std::recursive_mutex> serialised(guard_);
  bool expected = false;
  if (held_.compare_exchange_strong(expected, true)) return true;
  if (wait <= 0) return false;

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const std::chrono::milliseconds span{wait};
  do {
    PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A failed exchange stores true here; without the reset the next one would match true and hand
    // out a held lock.
    expected = false;
    if (held_.compare_exchange_strong(expected, true)) return true;
  } while (Clock::now() - start <= span);
  return false;
}

void DeviceLock::Release() { held_.store(false); }

bool DeviceLock::IsHeld() const { return held_.load(); }

void DeviceLock::SetScanInProgress() { scanInProgress_.store(true); }

void DeviceLock::ClearScanInProgress() { scanInProgress_.store(false); }

bool DeviceLock::IsScanInProgress() const { return scanInProgress_.load(); }

}  // namespace aq50::device
