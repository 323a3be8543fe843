// Little-endian writes appended to a byte array, bounded little-endian reads
// from a cursor, and bounded reads at fixed offsets. Every byte of a data file
// and of the transfer header passes through these; nothing casts a struct over
// a buffer. A read past the end yields 0 and turns ok() false, so a parser
// checks ok() once after a group of reads.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

namespace aq50::datafile {

class ByteWriter {
 public:
  explicit ByteWriter(QByteArray& out) : out_(out) {}

  void U8(uint8_t value) { out_.append(static_cast<char>(value)); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value & 0xFF));
    U8(static_cast<uint8_t>(value >> 8));
  }
  void U32(uint32_t value) {
    U16(static_cast<uint16_t>(value & 0xFFFF));
    U16(static_cast<uint16_t>(value >> 16));
  }
  void U64(uint64_t value) {
    U32(static_cast<uint32_t>(value & 0xFFFFFFFFu));
    U32(static_cast<uint32_t>(value >> 32));
  }
  void I8(int8_t value) { U8(static_cast<uint8_t>(value)); }
  void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void I64(int64_t value) { U64(static_cast<uint64_t>(value)); }
  void Bytes(QByteArrayView bytes) { out_.append(bytes); }

 private:
  QByteArray& out_;
};

class ByteReader {
 public:
  explicit ByteReader(QByteArrayView bytes) : bytes_(bytes) {}

  uint8_t U8() {
    if (!Take(1)) return 0;
    return static_cast<uint8_t>(bytes_[pos_ - 1]);
  }
  uint16_t U16() {
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
  }
  uint32_t U32() {
    const uint32_t low = U16();
    return low | (static_cast<uint32_t>(U16()) << 16);
  }
  uint64_t U64() {
    const uint64_t low = U32();
    return low | (static_cast<uint64_t>(U32()) << 32);
  }
  int8_t I8() { return static_cast<int8_t>(U8()); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64() { return static_cast<int64_t>(U64()); }
  // The next `count` bytes; empty (and ok() false) when fewer are left.
  QByteArrayView Bytes(size_t count) {
    if (!Take(count)) return {};
    return bytes_.sliced(static_cast<qsizetype>(pos_ - count), static_cast<qsizetype>(count));
  }

  size_t position() const { return pos_; }
  size_t remaining() const { return static_cast<size_t>(bytes_.size()) - pos_; }
  bool ok() const { return ok_; }

 private:
  bool Take(size_t count) {
    if (!ok_ || count > remaining()) {
      ok_ = false;
      return false;
    }
    pos_ += count;
    return true;
  }

  QByteArrayView bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Reads at fixed offsets, for layouts of known size such as the transfer header.
class ByteView {
 public:
  explicit ByteView(QByteArrayView bytes) : bytes_(bytes) {}

  uint8_t U8(size_t offset) const { return At(offset, 1).U8(); }
  uint16_t U16(size_t offset) const { return At(offset, 2).U16(); }
  uint32_t U32(size_t offset) const { return At(offset, 4).U32(); }
  bool ok() const { return ok_; }

 private:
  ByteReader At(size_t offset, size_t width) const {
    if (offset > static_cast<size_t>(bytes_.size()) || width > static_cast<size_t>(bytes_.size()) - offset) {
      ok_ = false;
      return ByteReader({});
    }
    return ByteReader(bytes_.sliced(static_cast<qsizetype>(offset), static_cast<qsizetype>(width)));
  }

  QByteArrayView bytes_;
  mutable bool ok_ = true;
};

}  // namespace aq50::datafile
