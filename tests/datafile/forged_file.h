// Data files with any content a writer could put in them, sealed with the
// right length and CRC-32: what another program, or a hand with a hex
// editor, could leave. The writer refuses much of what these hold, so the
// bytes are put together here from the channel layout.
#pragma once

#include <QByteArray>

#include "channel_layout.h"
#include "crc32.h"
#include "data_file_format.h"
#include "data_file_reader.h"
#include "datafile_bytes.h"

namespace aq50::datafile::test {

inline QByteArray ForgedRecord(uint32_t tag, const QByteArray& body) {
  QByteArray out;
  ByteWriter w(out);
  w.U32(tag);
  w.U32(static_cast<uint32_t>(body.size()));
  w.Bytes(body);
  return out;
}

// The file of `file` (version 1.0), each channel encoded as the writer would.
inline QByteArray ForgedFile(const DataFile& file) {
  QByteArray out;
  ByteWriter w(out);
  for (const uint8_t byte : kMagic) w.U8(byte);
  w.U16(kMajorVersion);
  w.U16(kMinorVersion);
  w.U32(static_cast<uint32_t>(kFileHeaderSize));
  QByteArray head;
  ByteWriter h(head);
  h.U16(static_cast<uint16_t>(file.registeredChannels.size()));
  for (const uint16_t channel : file.registeredChannels) h.U16(channel);
  w.Bytes(ForgedRecord(kTagHeader, head));
  for (const DataChannel& channel : file.channels) w.Bytes(ForgedRecord(kTagChannel, EncodeChannel(channel)));
  w.U32(kTagEnd);
  w.U32(static_cast<uint32_t>(kEndBodySize));
  w.U64(static_cast<uint64_t>(out.size()) + 8 + kCrcSize);
  w.U32(Crc32(out));
  return out;
}

// Three channels as a download writes them (CO2, temperature, humidity by
// kind and number), `count` records each with a value, 60 s apart from
// 2023-11-14 22:13:20 UTC.
inline DataFile PlainFile(size_t count) {
  static constexpr std::array<uint8_t, 3> kinds = {table::kKindCo2, table::kKindTemperature, table::kKindHumidity};
  static constexpr std::array<uint16_t, 3> codes = {800, 1200, 1500};
  DataFile file;
  file.majorVersion = kMajorVersion;
  file.registeredChannels = {1, 2, 3};
  for (uint16_t k = 0; k < 3; ++k) {
    DataChannel channel;
    channel.nameChannel = channel.machineChannel = static_cast<uint16_t>(k + 1);
    channel.name = "CH";
    channel.machineName = "Lab";
    channel.attribute = kinds[k];
    channel.start.utcSeconds = 1700000000;
    channel.interval = 60;
    channel.codes.assign(count, codes[k]);
    file.channels.push_back(channel);
  }
  return file;
}

}  // namespace aq50::datafile::test
