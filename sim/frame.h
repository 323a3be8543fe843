// Building reply frames and picking requests out of the byte stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "bytes.h"

namespace aq50sim {

// One request as the logger sees it: command, sub-code and data.
struct Request {
  uint8_t cmd = 0;
  uint8_t sub = 0;
  Bytes data;
};

// 16-bit sum of the bytes, carry dropped.
uint16_t Sum16(std::span<const uint8_t> bytes);

// CRC-16/MODBUS: initial value 0xFFFF, reflected polynomial 0xA001, no final XOR.
uint16_t Crc16Modbus(std::span<const uint8_t> bytes);

// A complete frame: start byte, command, status, length, data, sum.
Bytes BuildFrame(uint8_t cmd, uint8_t status, std::span<const uint8_t> data);

// Recomputes the sum of a frame over every byte before the last two.
void RefreshSum(Bytes& frame);

// Collects bytes from the wire and hands out the requests they carry.
// It resynchronises on the start byte, waits for a whole frame, drops a frame
// whose sum is wrong (the logger answers nothing to it), and forgets a partial
// frame that has seen no new byte for the stale time, so that a fragment left
// behind by an aborted exchange cannot swallow the next request.
class FrameReader {
 public:
  static constexpr int64_t kDefaultStaleMs = 150;
  static constexpr std::size_t kMaxBuffered = 4096;

  explicit FrameReader(int64_t staleMs = kDefaultStaleMs) : staleMs_(staleMs) {}

  // nowMs: any monotonic millisecond count.
  void Feed(std::span<const uint8_t> bytes, int64_t nowMs);
  std::optional<Request> Next(int64_t nowMs);
  void Clear() { buffer_.clear(); }

  std::size_t buffered() const { return buffer_.size(); }
  uint64_t badSums() const { return badSums_; }
  // When Next() should be called again even without new bytes, or -1.
  int64_t staleDeadline() const { return buffer_.empty() ? -1 : lastByteMs_ + staleMs_; }

 private:
  void DropFront(std::size_t n);

  Bytes buffer_;
  int64_t staleMs_;
  int64_t lastByteMs_ = 0;
  uint64_t badSums_ = 0;
};

}  // namespace aq50sim
