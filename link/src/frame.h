// The command frame every request and response travels in:
//   0x01, command, sub-code (request) or status (response), data length L (16-bit),
//   L data bytes, 16-bit sum of all bytes before it (carry dropped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace aq50::link {

inline constexpr uint8_t kFrameStart = 0x01;
inline constexpr size_t kFrameCommandOffset = 1;
inline constexpr size_t kFrameStatusOffset = 2;  // sub-code in a request; status or block sequence in a response
inline constexpr size_t kFrameLengthOffset = 3;
inline constexpr size_t kFrameDataOffset = 5;
inline constexpr size_t kFrameSumSize = 2;
inline constexpr size_t kFrameOverhead = kFrameDataOffset + kFrameSumSize;  // a frame is L + 7 bytes

inline constexpr uint8_t kStatusAccepted = 0x06;
inline constexpr uint8_t kStatusRejected = 0x15;
inline constexpr uint8_t kStatusRecording = 0x09;

// The data-block command: its response carries a block sequence number where
// other responses carry their status.
inline constexpr uint8_t kCommandDataBlock = 0x41;

// 16-bit sum of the bytes, carry dropped.
uint16_t ByteSum(std::span<const uint8_t> bytes);

// A complete request frame.
std::vector<uint8_t> BuildFrame(uint8_t command, uint8_t sub, std::span<const uint8_t> data);

// Checks a response of which `received` bytes arrived in `buffer` (the rest of
// the buffer is zero), in this order: start byte, command code, status byte
// (only when checkStatus), length field against the bytes received, frame sum.
// Whether the response has the expected length is left to the caller, who
// checks it last.
int32_t CheckFrame(std::span<const uint8_t> buffer, size_t received, uint8_t command, bool checkStatus);

// The data bytes of a checked response.
inline std::span<const uint8_t> FrameData(std::span<const uint8_t> response) {
  if (response.size() < kFrameOverhead) return {};
  return response.subspan(kFrameDataOffset, response.size() - kFrameOverhead);
}

}  // namespace aq50::link
