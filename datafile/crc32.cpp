/*
 * Computes a CRC-32 byte by byte from a table built at compile time.
 */
#include "crc32.h"

#include <array>

namespace aq50::datafile {

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1u) ? (value >> 1) ^ kPolynomial : value >> 1;
    table[i] = value;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32(QByteArrayView bytes, uint32_t crc) {
  // Undoing the previous call's final inversion lets a CRC continue: Crc32(b, Crc32(a)) equals the
  // CRC of a followed by b.
  crc = ~crc;
  for (const char c : bytes) crc = kTable[(crc ^ static_cast<uint8_t>(c)) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

}  // namespace aq50::datafile
