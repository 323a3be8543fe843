// CRC-16/MODBUS: initial value 0xFFFF, reflected polynomial 0xA001, no final XOR;
// sent low byte first after the frame it protects.
#pragma once

#include <cstdint>
#include <span>

namespace aq50::link {

uint16_t ModbusCrc(std::span<const uint8_t> bytes);

}  // namespace aq50::link
