// The link library's waits without the waiting, for its fuzz target: the
// answers are all there at once, so a pause only slows the fuzzer down.
#include "idle.h"

namespace aq50::link {

void SetIdleHook(KvAq50Com_IdleHook /*hook*/, void* /*context*/) {}
void IdleStep() {}
void IdleWait(std::chrono::milliseconds /*duration*/) {}

// The fuzzed answers come only when asked: there is no stray rest to wait out.
void WaitForQuietLine(transport::Handle /*handle*/) {}

int32_t ReadWithIdle(transport::Handle handle, int32_t firstWaitMs, uint8_t* buffer, int32_t expected,
                     int32_t gapWaitMs) {
  return transport::ReadCommWait(handle, firstWaitMs, buffer, expected, gapWaitMs);
}

}  // namespace aq50::link

void KvAq50Com_SetIdleHook(KvAq50Com_IdleHook hook, void* context) { aq50::link::SetIdleHook(hook, context); }
