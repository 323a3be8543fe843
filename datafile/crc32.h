// CRC-32 as in zlib, PNG and Ethernet (reflected polynomial 0xEDB88320,
// initial value and final XOR 0xFFFFFFFF). Check value: "123456789" -> 0xCBF43926.
#pragma once

#include <QByteArrayView>
#include <cstdint>

namespace aq50::datafile {

// Continues a CRC over more bytes; start with crc = 0.
uint32_t Crc32(QByteArrayView bytes, uint32_t crc = 0);

}  // namespace aq50::datafile
