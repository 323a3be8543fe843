// Little-endian reads and writes at an offset of a byte buffer, with bounds.
// The logger's byte layouts (settings table, history blocks) are read and
// written through these; nothing casts a struct over a buffer. An access
// outside the buffer reads 0 and writes nothing, and ok() turns false: the
// layouts are fixed, so that is a programming error for the tests to catch.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace aq50::bytes {

class LeReader {
 public:
  explicit LeReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t U8(size_t offset) const { return Fits(offset, 1) ? bytes_[offset] : Fail(); }
  uint16_t U16(size_t offset) const {
    if (!Fits(offset, 2)) return Fail();
    return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  int16_t I16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
  uint32_t U32(size_t offset) const {
    if (!Fits(offset, 4)) return Fail();
    return static_cast<uint32_t>(U16(offset)) | (static_cast<uint32_t>(U16(offset + 2)) << 16);
  }
  int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
  uint64_t U64(size_t offset) const {
    if (!Fits(offset, 8)) return Fail();
    return static_cast<uint64_t>(U32(offset)) | (static_cast<uint64_t>(U32(offset + 4)) << 32);
  }
  // An IEEE-754 double stored little-endian.
  double F64(size_t offset) const { return std::bit_cast<double>(U64(offset)); }
  // Copies out.size() bytes from offset; false (and nothing copied) when out of bounds.
  template <typename Byte>
  bool Bytes(size_t offset, std::span<Byte> out) const {
    static_assert(sizeof(Byte) == 1);
    if (!Fits(offset, out.size())) {
      Fail();
      return false;
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<Byte>(bytes_[offset + i]);
    return true;
  }
  bool ok() const { return ok_; }

 private:
  bool Fits(size_t offset, size_t width) const { return offset <= bytes_.size() && width <= bytes_.size() - offset; }
  uint8_t Fail() const {
    ok_ = false;
    return 0;
  }
  std::span<const uint8_t> bytes_;
  mutable bool ok_ = true;
};

class LeWriter {
 public:
  explicit LeWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}

  void U8(size_t offset, uint8_t value) {
    if (Fits(offset, 1)) bytes_[offset] = value;
  }
  void U16(size_t offset, uint16_t value) {
    if (!Fits(offset, 2)) return;
    bytes_[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
  void I16(size_t offset, int16_t value) { U16(offset, static_cast<uint16_t>(value)); }
  void U32(size_t offset, uint32_t value) {
    if (!Fits(offset, 4)) return;
    U16(offset, static_cast<uint16_t>(value & 0xFFFF));
    U16(offset + 2, static_cast<uint16_t>(value >> 16));
  }
  void U64(size_t offset, uint64_t value) {
    if (!Fits(offset, 8)) return;
    U32(offset, static_cast<uint32_t>(value & 0xFFFFFFFFu));
    U32(offset + 4, static_cast<uint32_t>(value >> 32));
  }
  void F64(size_t offset, double value) { U64(offset, std::bit_cast<uint64_t>(value)); }
  void I32(size_t offset, int32_t value) { U32(offset, static_cast<uint32_t>(value)); }
  template <typename Byte>
  void Bytes(size_t offset, std::span<const Byte> in) {
    static_assert(sizeof(Byte) == 1);
    if (!Fits(offset, in.size())) return;
    for (size_t i = 0; i < in.size(); ++i) bytes_[offset + i] = static_cast<uint8_t>(in[i]);
  }
  bool ok() const { return ok_; }

 private:
  bool Fits(size_t offset, size_t width) {
    const bool fits = offset <= bytes_.size() && width <= bytes_.size() - offset;
    if (!fits) ok_ = false;
    return fits;
  }
  std::span<uint8_t> bytes_;
  bool ok_ = true;
};

}  // namespace aq50::bytes
