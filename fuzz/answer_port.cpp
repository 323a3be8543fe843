// The transport's functions over the answers of answer_port.h, linked into the
// link library's fuzz target in place of the serial transport.
#include "answer_port.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "aq50/serial_transport.h"

namespace aq50::transport {
struct Port {
  int32_t number = 0;
};
}  // namespace aq50::transport

namespace aq50::fuzz {
namespace {

constexpr uint8_t kShortAnswer = 0x01;
constexpr uint8_t kWellFormed = 0x02;
constexpr size_t kOverhead = 7;  // start, command, status, 16-bit length, 16-bit sum
constexpr uint8_t kStart = 0x01;
constexpr uint8_t kAccepted = 0x06;
constexpr uint8_t kDataBlock = 0x41;

struct AnswerState {
  std::span<const uint8_t> answers;
  size_t at = 0;
  bool acceptAll = false;
  std::vector<uint8_t> lastRequest;
};
// The one state behind every port function here; the handle passed in plays no part in which
// answer is served.
AnswerState g_state;

bool Take(uint8_t* byte) {
  if (g_state.at >= g_state.answers.size()) return false;
  *byte = g_state.answers[g_state.at++];
  return true;
}

// Overwrites the frame's fixed fields and keeps the data. The sum is written last because it
// covers every byte before it: command 0x20 in 9 bytes has length 2 and, with zero data, the sum
// 0x01 + 0x20 + 0x06 + 0x02 = 0x29. A buffer too short for the fixed fields stays unchanged.
void MakeWellFormed(uint8_t* frame, size_t size) {
  if (size < kOverhead) return;
  const uint8_t command = g_state.lastRequest.size() > 1 ? g_state.lastRequest[1] : 0;
  frame[0] = kStart;
  frame[1] = command;
  if (command != kDataBlock) frame[2] = kAccepted;
  const size_t length = size - kOverhead;
  frame[3] = static_cast<uint8_t>(length & 0xFF);
  frame[4] = static_cast<uint8_t>(length >> 8);
  uint16_t sum = 0;
  for (size_t i = 0; i < size - 2; ++i) sum = static_cast<uint16_t>(sum + frame[i]);
  frame[size - 2] = static_cast<uint8_t>(sum & 0xFF);
  frame[size - 1] = static_cast<uint8_t>(sum >> 8);
}

}  // namespace

// Only a view is kept, so the caller's bytes must stay alive until the last read.
void ServeAnswers(std::span<const uint8_t> answers) {
  g_state.answers = answers;
  g_state.at = 0;
  g_state.acceptAll = false;
}

void ServeAcceptedZeroAnswers() {
  g_state.answers = {};
  g_state.at = 0;
  g_state.acceptAll = true;
}

}  // namespace aq50::fuzz

namespace aq50::transport {

using fuzz::g_state;

BridgeIds ConfiguredBridgeIds() { return {kDefaultBridgeVendor, kDefaultBridgeProduct}; }

int32_t CheckPort(const char* /*vidPid*/, uint8_t ports[kMaxPorts]) {
  std::fill(ports, ports + kMaxPorts, uint8_t{0});
  ports[0] = 1;
  return kOk;
}

// Opens only port 1, the one CheckPort reports. The caller holds the Port until CloseComm deletes
// it.
int32_t OpenComm(int32_t port, int32_t /*rx*/, int32_t /*tx*/, int32_t /*baud*/, Handle* handle) {
  if (port != 1) return kErrCannotOpen;
  *handle = new Port{port};
  return kOk;
}

int32_t FlushComm(Handle /*handle*/, int32_t /*which*/) { return 1; }

int32_t WriteComm(Handle /*handle*/, const uint8_t* bytes, int32_t count) {
  // Kept because MakeWellFormed echoes the request's second byte as the command.
  g_state.lastRequest.assign(bytes, bytes + count);
  return count;
}

int32_t ReadCommWait(Handle /*handle*/, int32_t /*firstWaitMs*/, uint8_t* buffer, int32_t expected,
                     int32_t /*gapWaitMs*/, IdleFn /*idle*/, void* /*idleContext*/) {
  if (expected <= 0) return 0;
  const auto want = static_cast<size_t>(expected);
  if (g_state.acceptAll) {
    // Zeroed first, since MakeWellFormed sets only the frame fields and sums up whatever else is
    // there.
    std::memset(buffer, 0, want);
    fuzz::MakeWellFormed(buffer, want);
    return expected;
  }
  uint8_t control = 0;
  if (!fuzz::Take(&control)) return 0;
  size_t size = want;
  if ((control & fuzz::kShortAnswer) != 0) {
    uint8_t length = 0;
    if (!fuzz::Take(&length)) return 0;
    // The + 1 lets the length run from 0 to want: with 9 expected, a length byte of 25 gives 25 %
    // 10 = 5.
    size = length % (want + 1);
  }
  // The read position never passes the end of the answers, so the subtraction cannot wrap. Cutting
  // the size before MakeWellFormed puts the sum at the end of what is really returned.
  size = std::min(size, g_state.answers.size() - g_state.at);
  std::memcpy(buffer, g_state.answers.data() + g_state.at, size);
  g_state.at += size;
  if ((control & fuzz::kWellFormed) != 0) fuzz::MakeWellFormed(buffer, size);
  return static_cast<int32_t>(size);
}

int32_t CloseComm(Handle handle) {
  delete handle;
  return 0;
}

int32_t ReadBridgeStatus(Handle /*handle*/, uint8_t* status) {
  *status = 0x08;
  return kOk;
}

}  // namespace aq50::transport
