/*
 * Builds a data file through a fixed sequence of calls, guarded by state_: WriteOpen,
 * StartSetHeader, RegistChannelNo per channel, SaveHeader, then for each channel StartSetRecord,
 * the setters and SaveChannel, and last Close. The setters only fill record_; SaveChannel encodes
 * it and WriteRecord sends it out. crc_ and written_ follow the bytes written and supply the END
 * record. A failed write or a call out of order on an open file leads to kFailed, which only Close
 * leaves, without committing the file.
 */
#include "data_file_writer.h"

#include <cerrno>
#include <cstring>

#include <QSaveFile>
#include <limits>

#include "channel_check.h"
#include "channel_layout.h"
#include "crc32.h"
#include "data_file_format.h"
#include "datafile_bytes.h"
#include "local_time.h"
#include "save_file.h"

namespace aq50::datafile {

namespace {

// The DATA item holds count and codes behind a 32-bit body length.
constexpr int64_t kMaxCodes = (std::numeric_limits<uint32_t>::max() - kDataMinSize) / 2;

// std::tm counts years from 1900, and months and days of the year from 0: year 126, month 11, year
// day 348 become 2026, 12, 349.
LocalTimeFields FieldsOf(const std::tm& t) {
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
          t.tm_sec,         t.tm_wday,    t.tm_yday + 1, t.tm_isdst};
}

}  // namespace

DataFileWriter::DataFileWriter() = default;

DataFileWriter::~DataFileWriter() {
  if (file_) file_->cancelWriting();
}

int DataFileWriter::WriteOpen(const QString& path) {
  // A file in progress is left untouched, also one that has failed: Close has to come first.
  if (state_ != State::kClosed) return 0;
  file_ = std::make_unique<QSaveFile>(path);
  crc_ = 0;
  written_ = 0;
  error_.clear();
  channels_.clear();
  if (!file_->open(QIODevice::WriteOnly)) {
    NoteError();
    file_.reset();
    return 0;
  }
  state_ = State::kOpen;

  QByteArray header;
  ByteWriter w(header);
  for (const uint8_t byte : kMagic) w.U8(byte);
  w.U16(kMajorVersion);
  w.U16(kMinorVersion);
  w.U32(kFileHeaderSize);
  if (file_->write(header) != header.size()) {
    Fail();
    return 0;
  }
  crc_ = Crc32(header, crc_);
  written_ += static_cast<uint64_t>(header.size());
  return 1;
}

void DataFileWriter::StartSetHeader() {
  if (!Expect(State::kOpen)) return;
  channels_.clear();
  state_ = State::kHeader;
}

void DataFileWriter::RegistChannelNo(uint16_t channel) {
  if (!Expect(State::kHeader)) return;
  // HEAD stores the count in 16 bits: the 65536th channel fails the file, as the cast in
  // SaveHeader would turn that count into 0.
  if (channels_.size() >= std::numeric_limits<uint16_t>::max()) return Fail();
  channels_.push_back(channel);
}

int DataFileWriter::SaveHeader() {
  if (!Expect(State::kHeader)) return 0;
  QByteArray body;
  ByteWriter w(body);
  w.U16(static_cast<uint16_t>(channels_.size()));
  for (const uint16_t channel : channels_) w.U16(channel);
  if (!WriteRecord(kTagHeader, body) || !Flush()) return 0;
  state_ = State::kReady;
  return 1;
}

void DataFileWriter::StartSetRecord() {
  if (!Expect(State::kReady)) return;
  // Values whose setter is not called stay at the zeros and empty texts set here.
  record_ = DataChannel{};
  state_ = State::kRecord;
}

void DataFileWriter::SetChannelName(uint16_t channel, const QByteArray& name) {
  if (!Expect(State::kRecord) || !CheckText(name)) return;
  record_.nameChannel = channel;
  record_.name = name;
}

void DataFileWriter::SetMachineName(uint16_t channel, const QByteArray& name) {
  if (!Expect(State::kRecord) || !CheckText(name)) return;
  record_.machineChannel = channel;
  record_.machineName = name;
}

void DataFileWriter::SetRecSTime(const std::tm& localStart, uint16_t value) {
  if (!Expect(State::kRecord)) return;
  // Only the UTC moment and offset come from the resolved time; the local fields are taken from
  // the caller's own.
  const ResolvedTime resolved = ResolveLocalTime(localStart);
  record_.start = StartTime{resolved.utcSeconds, resolved.utcOffsetSeconds, FieldsOf(localStart), value};
}

void DataFileWriter::SetRecordInterval(uint32_t seconds, uint8_t value) {
  if (!Expect(State::kRecord)) return;
  record_.interval = seconds;
  record_.intervalByte = value;
}

void DataFileWriter::SetChAttr55(uint8_t attribute) {
  if (!Expect(State::kRecord)) return;
  record_.attribute = attribute;
}

void DataFileWriter::SetVersion(uint16_t part1, uint16_t part2, uint16_t part3, uint32_t value) {
  if (!Expect(State::kRecord)) return;
  record_.version = {part1, part2, part3};
  record_.versionValue = value;
}

void DataFileWriter::SetStatusVal(uint8_t status1, uint8_t status2, uint8_t status3, uint8_t status4) {
  if (!Expect(State::kRecord)) return;
  record_.status = {status1, status2, status3, status4};
}

void DataFileWriter::SetRawData(int32_t first, int32_t count, const uint16_t* codes) {
  if (!Expect(State::kRecord)) return;
  // kMaxCodes is (4294967295 - 8) / 2 = 2147483643, so the DATA body length still fits its 32
  // bits. A null pointer is accepted with a count of 0, which leaves no readings.
  if (count < 0 || count > kMaxCodes || (count > 0 && codes == nullptr)) return Fail();
  record_.dataFirst = first;
  record_.codes.assign(codes, codes + count);
}

void DataFileWriter::SetUnitInfo(const QByteArray& unit, int16_t number1, uint8_t byte1, int16_t number2, uint8_t byte2) {
  if (!Expect(State::kRecord) || !CheckText(unit)) return;
  record_.unit = UnitInfo{unit, number1, byte1, number2, byte2};
}

void DataFileWriter::SetPulseState(int32_t state) {
  if (!Expect(State::kRecord)) return;
  record_.pulseState = state;
}

void DataFileWriter::SetLastDataNumber(uint16_t number) {
  if (!Expect(State::kRecord)) return;
  record_.lastDataNumber = number;
}

void DataFileWriter::SetLimitData(uint16_t upper, uint16_t lower) {
  if (!Expect(State::kRecord)) return;
  record_.upperLimit = upper;
  record_.lowerLimit = lower;
}

// Replays a finished channel through the single setters. The UTC seconds and offset in c.start are
// not used: SetRecSTime works them out again from localStart. No step is checked on its own,
// because after a failure the state stays kFailed and the final SaveChannel returns 0.
int DataFileWriter::SaveChannel(const DataChannel& c, const std::tm& localStart) {
  StartSetRecord();
  SetChannelName(c.nameChannel, c.name);
  SetRecSTime(localStart, c.start.value);
  SetRecordInterval(c.interval, c.intervalByte);
  SetChAttr55(c.attribute);
  SetVersion(c.version[0], c.version[1], c.version[2], c.versionValue);
  SetStatusVal(c.status[0], c.status[1], c.status[2], c.status[3]);
  SetRawData(c.dataFirst, static_cast<int32_t>(c.codes.size()), c.codes.data());
  SetUnitInfo(c.unit.text, c.unit.number1, c.unit.byte1, c.unit.number2, c.unit.byte2);
  SetPulseState(c.pulseState);
  SetLastDataNumber(c.lastDataNumber);
  SetLimitData(c.upperLimit, c.lowerLimit);
  SetMachineName(c.machineChannel, c.machineName);
  return SaveChannel();
}

int DataFileWriter::SaveChannel() {
  if (!Expect(State::kRecord)) return 0;
  // A channel the reader would refuse is never written.
  if (!ChannelProblem(record_).isEmpty()) {
    Fail();
    return 0;
  }
  if (!WriteRecord(kTagChannel, EncodeChannel(record_)) || !Flush()) return 0;
  record_ = DataChannel{};
  state_ = State::kReady;
  return 1;
}

int DataFileWriter::Close() {
  if (state_ == State::kClosed) return 0;
  bool done = false;
  // Closing during kRecord drops the channel not yet saved and keeps those before it; before
  // SaveHeader there is no HEAD, so nothing is committed.
  if (state_ == State::kReady || state_ == State::kRecord) {
    // END: the file length including END itself, then the CRC of every byte
    // before the CRC.
    QByteArray end;
    ByteWriter w(end);
    w.U32(kTagEnd);
    w.U32(static_cast<uint32_t>(kEndBodySize));
    // With one registered channel and no CHAN, 16 + 12 = 28 bytes are written, and 20 for END make
    // 48.
    w.U64(written_ + kEndRecordSize);
    // The argument is computed before U32 appends to end, so it adds END's first 16 bytes to the
    // running CRC. WriteRecord could not do this, as it takes a finished body.
    w.U32(Crc32(end, crc_));
    done = file_->write(end) == end.size() && CommitWhole(*file_);
  }
  if (!done) NoteError();
  if (!done && file_) file_->cancelWriting();
  file_.reset();
  record_ = DataChannel{};
  state_ = State::kClosed;
  return done ? 1 : 0;
}

// On a closed writer a call is refused without noting an error, since there is no file to spoil.
bool DataFileWriter::Expect(State state) {
  if (state_ == state) return true;
  // A call out of order cannot make a sound file; it spoils this one.
  if (state_ != State::kClosed) Fail();
  return false;
}

bool DataFileWriter::CheckText(const QByteArray& text) {
  if (static_cast<size_t>(text.size()) <= kMaxTextBytes) return true;
  Fail();
  return false;
}

bool DataFileWriter::WriteRecord(uint32_t tag, const QByteArray& body) {
  if (static_cast<uint64_t>(body.size()) > std::numeric_limits<uint32_t>::max()) {
    Fail();
    return false;
  }
  QByteArray record;
  record.reserve(static_cast<qsizetype>(kRecordHeadSize) + body.size());
  ByteWriter w(record);
  w.U32(tag);
  w.U32(static_cast<uint32_t>(body.size()));
  w.Bytes(body);
  if (file_->write(record) != record.size()) {
    Fail();
    return false;
  }
  // Both move on only after a complete write, and in file order, because END must describe exactly
  // the bytes in the file.
  crc_ = Crc32(record, crc_);
  written_ += static_cast<uint64_t>(record.size());
  return true;
}

// A save reports a full disk now, not only at Close.
bool DataFileWriter::Flush() {
  if (file_->flush()) return true;
  Fail();
  return false;
}

void DataFileWriter::NoteError() {
  // Called straight after the call that failed, so errno is still its reason
  // (a full disk, a size limit); the file's own text for a failed flush is
  // often just "Unknown error".
  const int reason = errno;
  // The first text noted is kept, so the later call in Close does not replace it.
  if (!error_.isEmpty()) return;
  if (reason != 0) {
    error_ = QString::fromLocal8Bit(std::strerror(reason));
  } else if (file_ && file_->error() != QFileDevice::NoError) {
    error_ = file_->errorString();
  }
}

void DataFileWriter::Fail() {
  NoteError();
  // Cancelling leaves a file that stood at the path before as it was; file_ itself remains until
  // Close.
  if (file_) file_->cancelWriting();
  state_ = State::kFailed;
}

}  // namespace aq50::datafile
