// Waiting without freezing the window. Every pause the program makes while it
// talks to loggers keeps the Qt event loop running, so commands and timer ticks
// can arrive in the middle of a device operation; the lock, the scan flag and
// the polling switch decide what they may do then.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace aq50::device {

// Delivers the pending events of the application's thread. Does nothing on any
// other thread (a download worker) or before the application object exists.
void PumpEvents();

// Waits `ms` milliseconds on a monotonic clock: pending events are delivered,
// then the thread sleeps 1 ms, until the time has passed. ms <= 0 returns at once.
void Wait(int ms);

// Waits up to `ms` milliseconds for `done` with events flowing. On the
// application's thread it sleeps in the event loop until an event comes (a
// timer, input, a repaint, a wake-up) instead of waking every millisecond;
// whoever sets `done` from another thread calls WakeApplicationThread() after
// it. Elsewhere it checks `done` in 1 ms steps. Returns whether done is set.
bool WaitFor(const std::atomic<bool>& done, int ms);

// Makes a WaitFor on the application's thread look at its flag again. Safe
// from any thread, and does nothing before the application object exists.
void WakeApplicationThread();

// Work that blocks (a sync of the settings store, a data file written and
// flushed to disk) run on a thread of its own, so that the window is not held
// up by the disk. The work starts at construction; Finish() waits for its end
// with events flowing (as Wait does) and returns once it has ended. The
// destructor waits for it without delivering events, so the thread never
// outlives what the work uses. The work must not touch widgets or objects of
// the application's thread.
class BackgroundWork {
 public:
  explicit BackgroundWork(std::function<void()> work);
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  void Finish();
  bool Done() const { return done_.load(); }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Runs work on a thread of its own and waits for it with events flowing.
void RunWithEventsFlowing(std::function<void()> work);

// Lets the link library deliver the application's events while it waits
// (opening a port, the pause before an answer, the read). Call it on the
// application's thread: the library calls the hook on the thread that
// installed it and on no other.
void InstallLinkIdleHook();
void RemoveLinkIdleHook();

}  // namespace aq50::device
