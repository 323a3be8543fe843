/*
 * Computes the frame checksum bit by bit, without a lookup table; an empty span yields the initial
 * value 0xFFFF.
 */
#include "modbus_crc.h"

namespace aq50::link {
namespace {

constexpr uint16_t kCrcInitial = 0xFFFF;
constexpr uint16_t kCrcPolynomialReflected = 0xA001;

}  // namespace

uint16_t ModbusCrc(std::span<const uint8_t> bytes) {
  uint16_t crc = kCrcInitial;
  for (uint8_t b : bytes) {
    crc = static_cast<uint16_t>(crc ^ b);
    for (int bit = 0; bit < 8; ++bit) {
      const bool lowBit = (crc & 1u) != 0;
      crc = static_cast<uint16_t>(crc >> 1);
      // The polynomial is applied only when a 1 was shifted out.
      if (lowBit) crc = static_cast<uint16_t>(crc ^ kCrcPolynomialReflected);
    }
  }
  return crc;
}

}  // namespace aq50::link
