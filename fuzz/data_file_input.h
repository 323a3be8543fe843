// The input of the data-file fuzz targets: a mode byte, then the file. With
// bit 0 of the mode set, the file's end record is made to match what stands
// before it (file length and CRC-32), so mutations get past the checksum and
// reach the layout checks and what follows them: files with valid checksums
// but absurd contents.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "crc32.h"
#include "data_file_format.h"

namespace aq50::fuzz {

inline QByteArray DataFileFromInput(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  QByteArray file(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const auto endSize = static_cast<qsizetype>(datafile::kEndRecordSize);
  if ((data[0] & 1) == 0 || file.size() < endSize) return file;
  const qsizetype lengthAt = file.size() - endSize + static_cast<qsizetype>(datafile::kRecordHeadSize);
  const auto length = static_cast<uint64_t>(file.size());
  for (int i = 0; i < 8; ++i) file[lengthAt + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  const qsizetype crcAt = file.size() - static_cast<qsizetype>(datafile::kCrcSize);
  const uint32_t crc = datafile::Crc32(QByteArrayView(file).first(crcAt));
  for (int i = 0; i < 4; ++i) file[crcAt + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return file;
}

}  // namespace aq50::fuzz
