/*
 * Opens a port at the library's fixed rate and buffer sizes, one open at a time in the process,
 * idling before each attempt.
 */
#include "port_open.h"

#include <atomic>

#include "idle.h"
#include "result_codes.h"

namespace aq50::link {
namespace {

// Set while one open is in progress anywhere in the process.
std::atomic_flag g_openInProgress = ATOMIC_FLAG_INIT;

}  // namespace

int32_t OpenPort(int32_t port, transport::Handle* handle) {
  int busyAnswers = 0;
  for (;;) {
    IdleStep();
    if (g_openInProgress.test_and_set(std::memory_order_acquire)) continue;
    transport::Handle opened = nullptr;
    const int32_t rc = transport::OpenComm(port, kPortBufferSize, kPortBufferSize, kBaudRate, &opened);
    // Released before the result is judged, so every return and retry leaves the flag free, also
    // for an idle hook that opens a port itself.
    g_openInProgress.clear(std::memory_order_release);
    if (rc == transport::kErrBusy) {
      if (++busyAnswers >= kBusyAttempts) return kErrPortBusy;
      continue;
    }
    if (rc == transport::kErrCannotOpen) return kErrNotFound;
    if (rc == transport::kOk) *handle = opened;
    return rc;
  }
}

}  // namespace aq50::link
