/*
 * Turns the bytes of a data file into a ReadResult: the complete content, or an error with an
 * empty file. ReadDataFile loads the whole file and hands it to ParseDataFile, which checks from
 * the outside in: magic, version, end record, length and CRC, and only then the records in
 * between. The first check that fails decides the error. A CHAN body goes through DecodeChannel
 * and a check of its record times before the channel joins the result.
 */
#include "data_file_reader.h"

#include <QFile>
#include <algorithm>

#include "channel_layout.h"
#include "crc32.h"
#include "data_file_format.h"
#include "datafile_bytes.h"

namespace aq50::datafile {

namespace {

// Starts from a fresh result, so a failure halfway through the records hands back no channels
// already decoded.
ReadResult Failure(ReadError error, const QString& text) {
  ReadResult result;
  result.error = error;
  result.errorText = text;
  return result;
}

bool StartsWithMagic(QByteArrayView bytes) {
  // Only the bytes present are compared: a file cut to 3 correct bytes, or an empty one, passes
  // here and is then reported as truncated, not as another kind of file.
  const size_t count = std::min(static_cast<size_t>(bytes.size()), kMagic.size());
  for (size_t i = 0; i < count; ++i) {
    if (static_cast<uint8_t>(bytes[static_cast<qsizetype>(kMagicOffset + i)]) != kMagic[i]) return false;
  }
  return true;
}

QString Truncated(size_t size) {
  return QStringLiteral("The data file is truncated: its end record is missing (the file holds %1 bytes).").arg(size);
}

QString Malformed(const QString& what) {
  return QStringLiteral("The data file is malformed although its checksum is correct: %1.").arg(what);
}

// Whether every record time of the channel lies within the showable range;
// worked out without forming a time that could overflow.
bool RecordTimesShowable(const DataChannel& channel) {
  const int64_t start = channel.start.utcSeconds;
  if (start < kEarliestRecordTime || start > kLatestRecordTime) return false;
  // A single record lies at the start itself, and so do all records when the interval is zero;
  // returning here also keeps the division below from dividing by zero.
  if (channel.RecordCount() < 2 || channel.interval == 0) return true;
  const uint64_t steps = channel.RecordCount() - 1;
  const auto room = static_cast<uint64_t>(kLatestRecordTime - start);
  // Dividing avoids a product that could overflow. With 100 seconds of room and an interval of 60,
  // 100 / 60 gives 1 step, so two records pass and a third, at 120, does not.
  return steps <= room / channel.interval;
}

}  // namespace

ReadResult ReadDataFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return Failure(ReadError::kCannotOpen,
                   QStringLiteral("Cannot open the data file %1: %2").arg(path, file.errorString()));
  }
  const QByteArray bytes = file.readAll();
  // readAll gives no failure result of its own; without this test a partly read file would look
  // like a truncated one.
  if (file.error() != QFileDevice::NoError) {
    return Failure(ReadError::kCannotOpen,
                   QStringLiteral("Cannot read the data file %1: %2").arg(path, file.errorString()));
  }
  return ParseDataFile(bytes);
}

ReadResult ParseDataFile(QByteArrayView bytes) {
  const auto size = static_cast<size_t>(bytes.size());

  // The kind of file and its version come first: a newer major version may
  // lay out everything after them differently.
  if (!StartsWithMagic(bytes)) {
    return Failure(ReadError::kNotDataFile, QStringLiteral("This is not a Tavlo data file (.thc): the magic bytes are missing."));
  }
  if (size < kFileHeaderSize) return Failure(ReadError::kTruncated, Truncated(size));
  ByteReader header(bytes.sliced(static_cast<qsizetype>(kMajorOffset)));
  const uint16_t major = header.U16();
  const uint16_t minor = header.U16();
  const uint32_t headerLength = header.U32();
  if (major > kMajorVersion) {
    return Failure(ReadError::kNewerVersion,
                   QStringLiteral("The data file has format version %1.%2, newer than this program reads (%3.x). "
                                  "A newer version of the program is needed.")
                       .arg(major)
                       .arg(minor)
                       .arg(kMajorVersion));
  }
  if (major < kMajorVersion) {
    return Failure(ReadError::kMalformed, Malformed(QStringLiteral("unknown format version %1.%2").arg(major).arg(minor)));
  }

  // The end record: present, matching the file's length, and its CRC.
  if (size < kFileHeaderSize + kEndRecordSize) return Failure(ReadError::kTruncated, Truncated(size));
  // Header and END need 16 + 20 = 36 bytes; with only 16 this subtraction would wrap.
  const size_t endOffset = size - kEndRecordSize;
  ByteReader end(bytes.sliced(static_cast<qsizetype>(endOffset)));
  const uint32_t endTag = end.U32();
  const uint32_t endLength = end.U32();
  const uint64_t declaredSize = end.U64();
  const uint32_t storedCrc = end.U32();
  // A cut leaves no end record at the end; a length that disagrees with an
  // end record that is there is damage.
  if (endTag != kTagEnd || endLength != kEndBodySize) return Failure(ReadError::kTruncated, Truncated(size));
  if (declaredSize != size) {
    return Failure(ReadError::kBadChecksum,
                   QStringLiteral("The data file is damaged: it holds %1 bytes but its end record says %2.")
                       .arg(size)
                       .arg(declaredSize));
  }
  // The CRC covers everything but its own 4 bytes, so END's tag, body length and declared size are
  // included.
  const uint32_t crc = Crc32(bytes.first(static_cast<qsizetype>(size - kCrcSize)));
  if (crc != storedCrc) {
    return Failure(ReadError::kBadChecksum,
                   QStringLiteral("The data file is damaged: its checksum does not match (stored %1, computed %2).")
                       .arg(storedCrc, 8, 16, QLatin1Char('0'))
                       .arg(crc, 8, 16, QLatin1Char('0')));
  }

  // The records between the file header and END.
  if (headerLength < kFileHeaderSize || headerLength > endOffset) {
    return Failure(ReadError::kMalformed, Malformed(QStringLiteral("file header length %1").arg(headerLength)));
  }
  ReadResult result;
  result.file.majorVersion = major;
  result.file.minorVersion = minor;
  bool haveHeader = false;
  // Records begin at headerLength, not at 16, so a longer header is stepped over. The slice stops
  // ahead of the final END, which is why an END tag met in the loop is an error.
  ByteReader records(bytes.sliced(static_cast<qsizetype>(headerLength),
                                  static_cast<qsizetype>(endOffset - headerLength)));
  while (records.remaining() > 0) {
    const size_t at = headerLength + records.position();
    const uint32_t tag = records.U32();
    const uint32_t length = records.U32();
    const QByteArrayView body = records.Bytes(length);
    if (!records.ok()) {
      return Failure(ReadError::kMalformed, Malformed(QStringLiteral("the record at offset %1 runs past the end record").arg(at)));
    }
    if (tag == kTagHeader) {
      ByteReader r(body);
      const uint16_t count = r.U16();
      // The 16-bit count bounds this at 65535 entries, so a wrong count cannot ask for much memory
      // before r.ok() exposes it.
      std::vector<uint16_t> channels(count);
      for (uint16_t& channel : channels) channel = r.U16();
      // Bytes after the last channel number are not looked at, so a longer body is accepted; a
      // second HEAD is refused.
      if (!r.ok() || haveHeader) {
        return Failure(ReadError::kMalformed, Malformed(QStringLiteral("the HEAD record at offset %1").arg(at)));
      }
      result.file.registeredChannels = std::move(channels);
      haveHeader = true;
    } else if (tag == kTagChannel) {
      DataChannel channel;
      if (!DecodeChannel(body, channel)) {
        return Failure(ReadError::kMalformed, Malformed(QStringLiteral("the CHAN record at offset %1").arg(at)));
      }
      if (!RecordTimesShowable(channel)) {
        return Failure(ReadError::kMalformed,
                       Malformed(QStringLiteral("the record times of the CHAN record at offset %1 lie outside the "
                                                "years 1 to 9999")
                                     .arg(at)));
      }
      result.file.channels.push_back(std::move(channel));
    } else if (tag == kTagEnd) {
      return Failure(ReadError::kMalformed, Malformed(QStringLiteral("an END record at offset %1 before the last").arg(at)));
    }
    // Any other record belongs to a newer minor version and is skipped.
  }
  // HEAD may stand after CHAN records, so only the end of the loop can tell that it is missing.
  if (!haveHeader) return Failure(ReadError::kMalformed, Malformed(QStringLiteral("there is no HEAD record")));
  return result;
}

}  // namespace aq50::datafile
