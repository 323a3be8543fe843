// Waiting without freezing the window. Every pause the program makes while it
// talks to loggers keeps the Qt event loop running, so commands and timer ticks
// can arrive in the middle of a device operation; the lock, the scan flag and
// the polling switch decide what they may do then.
#pragma once

namespace aq50::device {

// Delivers the pending events of the application's thread. Does nothing on any
// other thread (a download worker) or before the application object exists.
void PumpEvents();

// Waits `ms` milliseconds on a monotonic clock: pending events are delivered,
// then the thread sleeps 1 ms, until the time has passed. ms <= 0 returns at once.
void Wait(int ms);

// Lets the link library deliver the application's events while it waits
// (opening a port, the pause before an answer, the read). Call it on the
// application's thread: the library calls the hook on the thread that
// installed it and on no other.
void InstallLinkIdleHook();
void RemoveLinkIdleHook();

}  // namespace aq50::device
