/*
 * Builds request frames and checks answers, with the same byte sum over everything before the sum
 * field on both sides. Nothing is kept between calls. CheckFrame stops at the first failed test,
 * so the order of its tests determines which code a caller sees.
 */
#include "frame.h"

#include "le_bytes.h"
#include "result_codes.h"

namespace aq50::link {

uint16_t ByteSum(std::span<const uint8_t> bytes) {
  uint16_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint16_t>(sum + b);
  return sum;
}

std::vector<uint8_t> BuildFrame(uint8_t command, uint8_t sub, std::span<const uint8_t> data) {
  std::vector<uint8_t> frame(data.size() + kFrameOverhead, 0);
  LeWriter out(frame);
  out.U8(0, kFrameStart);
  out.U8(kFrameCommandOffset, command);
  out.U8(kFrameStatusOffset, sub);
  out.U16(kFrameLengthOffset, static_cast<uint16_t>(data.size()));
  out.Bytes(kFrameDataOffset, data);
  const size_t sumOffset = kFrameDataOffset + data.size();
  // Command 0x5C with sub-code 2 and no data sums to 0x01 + 0x5C + 0x02 = 0x5F.
  out.U16(sumOffset, ByteSum(std::span<const uint8_t>(frame).first(sumOffset)));
  return frame;
}

int32_t CheckFrame(std::span<const uint8_t> buffer, size_t received, uint8_t command, bool checkStatus) {
  if (received > buffer.size()) received = buffer.size();
  const LeReader in(buffer);
  // Nothing received leaves the zeroed buffer, which fails here first.
  if (in.U8(0) != kFrameStart) return kErrNoStart;
  if (in.U8(kFrameCommandOffset) != command) return kErrCommand;
  if (checkStatus) {
    switch (in.U8(kFrameStatusOffset)) {
      case kStatusAccepted: break;
      case kStatusRejected: return kErrRejected;
      case kStatusRecording: return kErrRecording;
      default: return kErrStatus;
    }
  }
  // The size test must come first: below 7 bytes the unsigned subtraction would wrap. A 19-byte
  // answer must announce 12 data bytes.
  if (received < kFrameOverhead || in.U16(kFrameLengthOffset) != received - kFrameOverhead) return kErrLengthField;
  const size_t sumOffset = received - kFrameSumSize;
  if (in.U16(sumOffset) != ByteSum(buffer.first(sumOffset))) return kErrSum;
  return kOk;
}

}  // namespace aq50::link
