#include "idle.h"

#include <array>
#include <mutex>
#include <thread>

namespace aq50::link {
namespace {

constexpr std::chrono::milliseconds kIdleStep{1};
// Bytes read at a time while waiting for a quiet line.
constexpr size_t kQuietReadChunk = 256;

struct HookState {
  KvAq50Com_IdleHook hook = nullptr;
  void* context = nullptr;
  std::thread::id thread;
};

std::mutex g_hookMutex;
HookState g_hook;

// The hook, when one is set and this is its thread.
HookState HookForThisThread() {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  if (g_hook.hook == nullptr || g_hook.thread != std::this_thread::get_id()) return {};
  return g_hook;
}

// The lock is not held while the hook runs: the hook may call back into the library.
void CallHook(void* state) {
  const auto* hook = static_cast<const HookState*>(state);
  hook->hook(hook->context);
}

}  // namespace

void SetIdleHook(KvAq50Com_IdleHook hook, void* context) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook.hook = hook;
  g_hook.context = context;
  g_hook.thread = std::this_thread::get_id();
}

void IdleStep() {
  HookState hook = HookForThisThread();
  if (hook.hook != nullptr) CallHook(&hook);
  std::this_thread::sleep_for(kIdleStep);
}

void IdleWait(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  HookState hook = HookForThisThread();
  if (hook.hook == nullptr) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
    CallHook(&hook);
    const auto left = deadline - std::chrono::steady_clock::now();
    std::this_thread::sleep_for(left < kIdleStep ? left : kIdleStep);
  }
}

int32_t ReadWithIdle(transport::Handle handle, int32_t firstWaitMs, uint8_t* buffer, int32_t expected,
                     int32_t gapWaitMs) {
  HookState hook = HookForThisThread();
  if (hook.hook == nullptr) return transport::ReadCommWait(handle, firstWaitMs, buffer, expected, gapWaitMs);
  return transport::ReadCommWait(handle, firstWaitMs, buffer, expected, gapWaitMs, &CallHook, &hook);
}

void WaitForQuietLine(transport::Handle handle) {
  std::array<uint8_t, kQuietReadChunk> scratch{};
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxQuietWaitMs);
  while (std::chrono::steady_clock::now() < end) {
    const int32_t n =
        ReadWithIdle(handle, kQuietLineMs, scratch.data(), static_cast<int32_t>(scratch.size()), kQuietLineMs);
    if (n <= 0) return;  // quiet (or the port failed: the exchange will tell)
  }
}

}  // namespace aq50::link

void KvAq50Com_SetIdleHook(KvAq50Com_IdleHook hook, void* context) { aq50::link::SetIdleHook(hook, context); }
