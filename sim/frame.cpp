/*
 * Builds summed reply frames and cuts requests out of an unreliable byte stream. Feed appends
 * bytes and notes their arrival time; Next discards from the front until a whole frame with a
 * right sum stands there. It returns one request per call, so it is called again until it returns
 * nothing.
 */
#include "frame.h"

#include "wire.h"

namespace aq50sim {

uint16_t Sum16(std::span<const uint8_t> bytes) {
  uint32_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  return static_cast<uint16_t>(sum & 0xFFFF);
}

uint16_t Crc16Modbus(std::span<const uint8_t> bytes) {
  uint16_t crc = 0xFFFF;
  for (uint8_t b : bytes) {
    crc = static_cast<uint16_t>(crc ^ b);
    for (int bit = 0; bit < 8; ++bit) {
      const bool lsb = (crc & 1U) != 0;
      crc = static_cast<uint16_t>(crc >> 1);
      if (lsb) crc = static_cast<uint16_t>(crc ^ 0xA001);
    }
  }
  return crc;
}

// The data size must fit the 16-bit length field. The sum is written last because it covers all
// the bytes before it.
Bytes BuildFrame(uint8_t cmd, uint8_t status, std::span<const uint8_t> data) {
  Bytes frame(wire::kFrameOverhead + data.size(), 0);
  frame[0] = wire::kFrameStart;
  frame[1] = cmd;
  frame[2] = status;
  PutLe16(frame, 3, static_cast<uint16_t>(data.size()));
  PutBytes(frame, wire::kHeaderSize, data);
  RefreshSum(frame);
  return frame;
}

void RefreshSum(Bytes& frame) {
  if (frame.size() < wire::kSumSize) return;
  const std::size_t body = frame.size() - wire::kSumSize;
  PutLe16(frame, body, Sum16(std::span<const uint8_t>(frame).first(body)));
}

void FrameReader::Feed(std::span<const uint8_t> bytes, int64_t nowMs) {
  if (bytes.empty()) return;
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  // On overflow the oldest bytes go, so the newest request survives.
  if (buffer_.size() > kMaxBuffered) DropFront(buffer_.size() - kMaxBuffered);
  lastByteMs_ = nowMs;
}

void FrameReader::DropFront(std::size_t n) {
  n = std::min(n, buffer_.size());
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
}

std::optional<Request> FrameReader::Next(int64_t nowMs) {
  for (;;) {
    // Resynchronise on the start byte.
    std::size_t start = 0;
    while (start < buffer_.size() && buffer_[start] != wire::kFrameStart) ++start;
    DropFront(start);
    if (buffer_.empty()) return std::nullopt;

    // Age counts from the last byte fed, not from the start of the frame, so a slow but steady
    // sender is not cut off.
    const bool stale = nowMs - lastByteMs_ >= staleMs_;
    if (buffer_.size() < wire::kHeaderSize) {
      if (stale) { DropFront(1); continue; }
      return std::nullopt;
    }
    const std::size_t length = GetLe16(buffer_, 3);
    if (length > wire::kMaxRequestData) {  // not a request: this start byte was noise
      DropFront(1);
      continue;
    }
    const std::size_t total = length + wire::kFrameOverhead;
    if (buffer_.size() < total) {
      if (stale) { DropFront(1); continue; }
      return std::nullopt;
    }
    const std::span<const uint8_t> frame(buffer_.data(), total);
    // Only one byte is dropped on a mismatch, because a real request may begin inside the rejected
    // stretch.
    if (Sum16(frame.first(total - wire::kSumSize)) != GetLe16(frame, total - wire::kSumSize)) {
      ++badSums_;
      DropFront(1);
      continue;
    }
    Request req;
    req.cmd = frame[1];
    req.sub = frame[2];
    req.data.assign(frame.begin() + wire::kHeaderSize, frame.begin() + static_cast<std::ptrdiff_t>(wire::kHeaderSize + length));
    // Bytes after this frame stay buffered for the next call.
    DropFront(total);
    return req;
  }
}

}  // namespace aq50sim
