// Ctrl-C (SIGINT) and SIGTERM as a request to stop, for the commands that run
// for a while: the download cancels its transfer (no half file is left), the
// monitor ends after its current reading. A second signal ends the program at
// once, as usual.
#pragma once

namespace aq50::cli {

class InterruptGuard {
 public:
  // Installs the handlers; the destructor puts the previous ones back.
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  static bool Interrupted();
};

// Lets `ms` milliseconds pass in the event loop (what is queued for this
// thread, such as a device job's result, is delivered meanwhile), for the
// waits of the commands that run for a while. Callers wait in short slices
// and look at Interrupted() between them.
void RunEventsFor(int ms);

// The exit status after an interruption by SIGINT (128 + 2), as shells use it.
inline constexpr int kExitInterrupted = 130;

}  // namespace aq50::cli
