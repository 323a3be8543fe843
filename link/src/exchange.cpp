/*
 * Turns a logger ID into an open port and runs a request and its answer over it. Transact joins
 * Send and PauseAndReceive and checks the frame, and Exchange adds the length test; they need a
 * port opened first through OpenForId or OpenPortNumber. The calls share the handle and the quiet
 * flag, which decides whether the next Send waits for the line to fall silent.
 */
#include "exchange.h"

#include <algorithm>
#include <vector>

#include "frame.h"
#include "idle.h"
#include "link_table.h"
#include "port_open.h"
#include "result_codes.h"

namespace aq50::link {
namespace {

constexpr int32_t kFlushInput = 1;
constexpr int32_t kFlushOutput = 0;
constexpr int32_t kFlushDone = 1;

}  // namespace

// The port is loaded once, so the value tested is the value returned even if another thread
// changes the entry meanwhile.
int32_t PortForId(uint32_t id, int32_t* port) {
  const LinkEntry* entry = FindEntry(id);
  if (entry == nullptr) return kErrNotFound;
  const int32_t linked = entry->port.load();
  if (linked <= 0) return kErrNotFound;
  *port = linked;
  return kOk;
}

int32_t OpenedPort::OpenForId(uint32_t id) {
  int32_t port = 0;
  if (const int32_t rc = PortForId(id, &port); rc != kOk) return rc;
  return OpenPortNumber(port);
}

// Closing first keeps a reused object from losing its earlier handle.
int32_t OpenedPort::OpenPortNumber(int32_t port) {
  Close();
  quiet_ = false;
  return OpenPort(port, &handle_);
}

void OpenedPort::Close() {
  if (handle_ == nullptr) return;
  transport::CloseComm(handle_);
  handle_ = nullptr;
}

int32_t OpenedPort::Send(const Request& request) {
  const std::vector<uint8_t> frame = BuildFrame(request.command, request.sub, request.data);
  // The wait precedes the purge so that late bytes of an earlier answer can arrive and be
  // discarded with the rest.
  if (!quiet_) {
    WaitForQuietLine(handle_);
    quiet_ = true;
  }
  if (transport::FlushComm(handle_, kFlushInput) != kFlushDone) return kErrSend;
  if (transport::FlushComm(handle_, kFlushOutput) != kFlushDone) return kErrSend;
  const auto count = static_cast<int32_t>(frame.size());
  if (transport::WriteComm(handle_, frame.data(), count) != count) return kErrSend;
  return kOk;
}

size_t OpenedPort::PauseAndReceive(std::span<uint8_t> response, Waits waits) {
  IdleWait(kProtocolPause);
  std::fill(response.begin(), response.end(), uint8_t{0});
  const int32_t n = ReadWithIdle(handle_, waits.firstMs, response.data(), static_cast<int32_t>(response.size()),
                                 waits.gapMs);
  // A failed read counts as nothing received.
  if (n <= 0) return 0;
  return std::min(static_cast<size_t>(n), response.size());
}

int32_t OpenedPort::Transact(const Request& request, std::span<uint8_t> response, Waits waits, size_t* received) {
  *received = 0;
  if (const int32_t rc = Send(request); rc != kOk) return rc;
  *received = PauseAndReceive(response, waits);
  const int32_t rc = CheckFrame(response, *received, request.command, request.command != kCommandDataBlock);
  if (rc != kOk || *received != response.size()) ExpectStrayBytes();
  return rc;
}

int32_t OpenedPort::Exchange(const Request& request, std::span<uint8_t> response, Waits waits) {
  size_t received = 0;
  if (const int32_t rc = Transact(request, response, waits, &received); rc != kOk) return rc;
  // Tested last so that a refusal keeps its own code: a 7-byte rejection where 19 bytes were
  // expected gives kErrRejected, not kErrLength.
  if (received != response.size()) return kErrLength;
  return kOk;
}

int32_t ExchangeOnce(uint32_t id, const Request& request, std::span<uint8_t> response, Waits waits) {
  OpenedPort opened;
  if (const int32_t rc = opened.OpenForId(id); rc != kOk) return rc;
  return opened.Exchange(request, response, waits);
}

}  // namespace aq50::link
