// Reads a Tavlo data file (docs/datafile-format.md) into plain values.
// The whole file is checked before anything is taken from it: a file cut
// short, a file of another kind, a newer major version and damaged content
// each give their own error and text.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

#include "data_channel.h"

namespace aq50::datafile {

enum class ReadError {
  kNone,
  kCannotOpen,     // the file cannot be opened or read
  kNotDataFile,    // the magic bytes are not there
  kNewerVersion,   // a major version this program does not know
  kTruncated,      // the file ends before its own end record
  kBadChecksum,    // the content does not match its CRC-32
  kMalformed,      // the checksum holds but the layout does not
};

struct DataFile {
  uint16_t majorVersion = 0;
  uint16_t minorVersion = 0;
  std::vector<uint16_t> registeredChannels;  // RegistChannelNo, in order
  std::vector<DataChannel> channels;         // SaveChannel, in order
};

struct ReadResult {
  ReadError error = ReadError::kNone;
  QString errorText;  // empty on success
  DataFile file;
  bool ok() const { return error == ReadError::kNone; }
};

ReadResult ReadDataFile(const QString& path);
// The same checks over bytes already in memory.
ReadResult ParseDataFile(QByteArrayView bytes);

}  // namespace aq50::datafile
