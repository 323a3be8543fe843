// The data file writer: collects a header and channels through the calls the
// download makes and writes them as a Tavlo data file (docs/datafile-format.md).
//
// Call order: WriteOpen; StartSetHeader, RegistChannelNo..., SaveHeader; then
// per channel StartSetRecord, the Set... calls, SaveChannel; finally Close.
// Operations that return a value return non-zero on success.
//
// The file never exists half-written under its name: the bytes go to a
// temporary file in the same folder, which Close renames into place only when
// every save succeeded. After any failure (including a call out of order or a
// value the format cannot hold) the temporary file is discarded, later calls
// do nothing, and Close returns 0; a file already under that name stays as it
// was. Destruction without Close discards too.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "data_channel.h"

class QSaveFile;

namespace aq50::datafile {

class DataFileWriter {
 public:
  DataFileWriter();
  ~DataFileWriter();
  DataFileWriter(const DataFileWriter&) = delete;
  DataFileWriter& operator=(const DataFileWriter&) = delete;

  int WriteOpen(const QString& path);

  void StartSetHeader();
  void RegistChannelNo(uint16_t channel);
  int SaveHeader();

  void StartSetRecord();
  void SetChannelName(uint16_t channel, const QByteArray& name);
  void SetMachineName(uint16_t channel, const QByteArray& name);
  // The local broken-down time of the first record; the file also keeps the
  // UTC moment it stands for and the UTC offset then in effect.
  void SetRecSTime(const std::tm& localStart, uint16_t value);
  void SetRecordInterval(uint32_t seconds, uint8_t value);
  void SetChAttr55(uint8_t attribute);
  void SetVersion(uint16_t part1, uint16_t part2, uint16_t part3, uint32_t value);
  void SetStatusVal(uint8_t status1, uint8_t status2, uint8_t status3, uint8_t status4);
  // `count` codes from `codes`, stored as they are.
  void SetRawData(int32_t first, int32_t count, const uint16_t* codes);
  void SetUnitInfo(const QByteArray& unit, int16_t number1, uint8_t byte1, int16_t number2, uint8_t byte2);
  void SetPulseState(int32_t state);
  void SetLastDataNumber(uint16_t number);
  void SetLimitData(uint16_t upper, uint16_t lower);
  int SaveChannel();
  // StartSetRecord, every field of `channel` through the calls above, with
  // `localStart` as its first record's local time, then SaveChannel.
  int SaveChannel(const DataChannel& channel, const std::tm& localStart);

  // Finishes the file and puts it in place; a channel started and not saved is
  // left out. 0 when the header was never saved or anything failed.
  int Close();

  // Why the last file failed, as the system put it ("No space left on
  // device"); empty while nothing failed.
  const QString& errorString() const { return error_; }

 private:
  enum class State { kClosed, kOpen, kHeader, kReady, kRecord, kFailed };

  bool Expect(State state);
  bool CheckText(const QByteArray& text);
  bool WriteRecord(uint32_t tag, const QByteArray& body);
  bool Flush();
  void Fail();
  // Keeps the file's reason for a failure, the first one only.
  void NoteError();

  std::unique_ptr<QSaveFile> file_;
  State state_ = State::kClosed;
  uint32_t crc_ = 0;
  uint64_t written_ = 0;
  QString error_;
  std::vector<uint16_t> channels_;
  DataChannel record_;
};

}  // namespace aq50::datafile
