// Waiting inside the library. On the thread that set the idle hook every wait
// is cut into steps of about a millisecond with the hook called between them,
// so the application's event loop keeps running; on any other thread a wait
// is a plain sleep.
#pragma once

#include <chrono>
#include <cstdint>

#include "KvAq50Com.h"
#include "aq50/serial_transport.h"

namespace aq50::link {

// The pause after every request and the other fixed pauses of the protocol.
inline constexpr std::chrono::milliseconds kProtocolPause{100};

void SetIdleHook(KvAq50Com_IdleHook hook, void* context);

// Calls the hook once (on its thread), then sleeps one millisecond.
void IdleStep();

// Waits `duration`, calling the hook about every millisecond on its thread.
void IdleWait(std::chrono::milliseconds duration);

// Reads and drops whatever arrives until nothing has come for kQuietLineMs,
// but for kMaxQuietWaitMs at most. A port just opened may still carry the
// answer to a request of a program that was stopped in the middle of an
// exchange (a data block takes over half a second at 19200 baud); a request
// sent into it would be answered after that rest, and the reply read out of
// step.
inline constexpr int32_t kQuietLineMs = 20;  // the silence that also ends an ordinary read
inline constexpr int32_t kMaxQuietWaitMs = 2000;
void WaitForQuietLine(transport::Handle handle);

// ReadCommWait with the hook passed along when called on the hook's thread.
int32_t ReadWithIdle(transport::Handle handle, int32_t firstWaitMs, uint8_t* buffer, int32_t expected,
                     int32_t gapWaitMs);

}  // namespace aq50::link
