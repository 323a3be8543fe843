// Little-endian reads and writes on byte buffers, always bounds-checked.
// A read outside the buffer yields 0 and a write outside it changes nothing
// and reports false, so a wrong offset can never touch foreign memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace aq50sim {

using Bytes = std::vector<uint8_t>;

inline bool InRange(std::size_t size, std::size_t offset, std::size_t width) {
  return offset <= size && width <= size - offset;
}

inline uint8_t Get8(std::span<const uint8_t> b, std::size_t off) {
  return InRange(b.size(), off, 1) ? b[off] : uint8_t{0};
}

inline uint16_t GetLe16(std::span<const uint8_t> b, std::size_t off) {
  if (!InRange(b.size(), off, 2)) return 0;
  return static_cast<uint16_t>(b[off] | (b[off + 1] << 8));
}

inline uint32_t GetLe32(std::span<const uint8_t> b, std::size_t off) {
  if (!InRange(b.size(), off, 4)) return 0;
  return static_cast<uint32_t>(b[off]) | (static_cast<uint32_t>(b[off + 1]) << 8) |
         (static_cast<uint32_t>(b[off + 2]) << 16) | (static_cast<uint32_t>(b[off + 3]) << 24);
}

inline uint64_t GetLe64(std::span<const uint8_t> b, std::size_t off) {
  if (!InRange(b.size(), off, 8)) return 0;
  return static_cast<uint64_t>(GetLe32(b, off)) | (static_cast<uint64_t>(GetLe32(b, off + 4)) << 32);
}

inline bool Put8(std::span<uint8_t> b, std::size_t off, uint8_t v) {
  if (!InRange(b.size(), off, 1)) return false;
  b[off] = v;
  return true;
}

inline bool PutLe16(std::span<uint8_t> b, std::size_t off, uint16_t v) {
  if (!InRange(b.size(), off, 2)) return false;
  b[off] = static_cast<uint8_t>(v & 0xFF);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
  return true;
}

inline bool PutLe32(std::span<uint8_t> b, std::size_t off, uint32_t v) {
  if (!InRange(b.size(), off, 4)) return false;
  for (std::size_t i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
  return true;
}

inline bool PutLe64(std::span<uint8_t> b, std::size_t off, uint64_t v) {
  if (!InRange(b.size(), off, 8)) return false;
  for (std::size_t i = 0; i < 8; ++i) b[off + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
  return true;
}

// Big-endian 16-bit words, as the CO2 sensor's Modbus frames carry them.
inline uint16_t GetBe16(std::span<const uint8_t> b, std::size_t off) {
  if (!InRange(b.size(), off, 2)) return 0;
  return static_cast<uint16_t>((b[off] << 8) | b[off + 1]);
}

inline bool PutBe16(std::span<uint8_t> b, std::size_t off, uint16_t v) {
  if (!InRange(b.size(), off, 2)) return false;
  b[off] = static_cast<uint8_t>(v >> 8);
  b[off + 1] = static_cast<uint8_t>(v & 0xFF);
  return true;
}

// Copies src into dst at off, clipped to dst; returns whether all of src fitted.
inline bool PutBytes(std::span<uint8_t> dst, std::size_t off, std::span<const uint8_t> src) {
  if (off > dst.size()) return false;
  const std::size_t n = std::min(src.size(), dst.size() - off);
  for (std::size_t i = 0; i < n; ++i) dst[off + i] = src[i];
  return n == src.size();
}

// Upper-case hexadecimal text of a byte sequence, two digits a byte.
inline std::string ToHex(std::span<const uint8_t> b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(b.size() * 2);
  for (uint8_t v : b) {
    out.push_back(kDigits[v >> 4]);
    out.push_back(kDigits[v & 0x0F]);
  }
  return out;
}

}  // namespace aq50sim
