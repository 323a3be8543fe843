#include "write_download.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "CFileQX7.h"
#include "datafile_bytes.h"
#include "local_time.h"
#include "start_time.h"

namespace aq50::datafile {

namespace {

// Transfer header fields the file takes.
constexpr size_t kIntervalOffset = 0;
constexpr size_t kStartTimeOffset = 2;  // 64-bit; the low 32 bits are used
constexpr size_t kStartModeOffset = 10;
constexpr size_t kRecordModeOffset = 11;
constexpr size_t kCountBackOffset = 12;
constexpr size_t kChannelKindOffset = 50;
constexpr size_t kLastDataNumberOffset = 56;
constexpr size_t kBytesHeldOffset = 60;
constexpr size_t kModelCodeOffset = 62;
constexpr int32_t kBytesPerRecord = 6;

constexpr int kChannels = 3;
// Warning limits per channel (codes of the channel's kind).
constexpr std::array<size_t, kChannels> kLowerLimitOffset = {18, 23, 28};
constexpr std::array<size_t, kChannels> kUpperLimitOffset = {20, 25, 30};

// Unit texts in Shift_JIS ("ﾟ" is the single byte 0xDF).
const QByteArray kUnitPpm = QByteArrayLiteral("ppm");
const QByteArray kUnitCelsius = QByteArrayLiteral("\xDF" "C");
const QByteArray kUnitHumidity = QByteArrayLiteral("%RH");

struct UnitCall {
  const QByteArray* text;
  int16_t number1;
  uint8_t byte1;
  int16_t number2;
  uint8_t byte2;
};
const std::array<UnitCall, kChannels> kUnits = {{
    {&kUnitPpm, 1, 0, 0, 0},
    {&kUnitCelsius, 100, 0, -100, 0},
    {&kUnitHumidity, 100, 0, -100, 0},
}};
constexpr std::array<int32_t, kChannels> kPulseState = {32, 5, 6};

// The file's version values; the fourth is the model code.
constexpr std::array<uint16_t, 3> kVersionParts = {0, 1, 0};
constexpr uint8_t kStatusEndless = 0x80;

bool IsLeadByte(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

QByteArray UpToNul(const QByteArray& text) {
  const qsizetype nul = text.indexOf('\0');
  return nul < 0 ? text : text.first(nul);
}

}  // namespace

QByteArray MachineNameFor(const QByteArray& loggerName) {
  // Walk whole characters; a lead byte takes the byte after it along.
  qsizetype end = 0;
  while (end < loggerName.size()) {
    const qsizetype width = IsLeadByte(static_cast<uint8_t>(loggerName[end])) ? 2 : 1;
    if (end + width > kMachineNameBytes) break;
    end += width;
  }
  return loggerName.first(std::min(end, loggerName.size()));
}

bool WriteDownloadFile(const QString& path, std::span<const uint8_t, kDownloadHeaderSize> headerBytes,
                       const QByteArray& channel1Name, const QByteArray& channel2Name,
                       const QByteArray& channel3Name, const QByteArray& loggerName, int32_t received,
                       std::span<const uint16_t> co2Codes, std::span<const uint16_t> temperatureCodes,
                       std::span<const uint16_t> humidityCodes, int64_t pcTime, int32_t hours) {
  const std::array<QByteArray, kChannels> names = {UpToNul(channel1Name), UpToNul(channel2Name),
                                                   UpToNul(channel3Name)};
  const std::array<std::span<const uint16_t>, kChannels> codes = {co2Codes, temperatureCodes, humidityCodes};
  if (received < 0) return false;
  for (const auto& channelCodes : codes) {
    if (channelCodes.size() < static_cast<size_t>(received)) return false;
  }

  const ByteView header(QByteArrayView(headerBytes.data(), static_cast<qsizetype>(headerBytes.size())));
  const uint16_t interval = header.U16(kIntervalOffset);
  const uint8_t startMode = header.U8(kStartModeOffset);
  const uint8_t recordMode = header.U8(kRecordModeOffset);
  StartTimeInputs timing;
  timing.interval = interval;
  timing.recordedStart = static_cast<int32_t>(header.U32(kStartTimeOffset));
  timing.startMode = startMode;
  timing.recordMode = recordMode;
  timing.countBackSeconds = header.U32(kCountBackOffset);
  timing.total = header.U16(kBytesHeldOffset) / kBytesPerRecord;
  timing.received = received;
  timing.pcTime = static_cast<int32_t>(static_cast<uint32_t>(pcTime));
  timing.hours = hours;
  // Worked out before the file is opened, so a time the platform cannot
  // convert leaves no file behind.
  std::tm localStart{};
  if (!ToLocalTime(FirstRecordTime(timing), localStart)) return false;

  CFileQX7 writer;
  if (!writer.WriteOpen(path)) return false;
  writer.StartSetHeader();
  for (uint16_t channel = 1; channel <= kChannels; ++channel) writer.RegistChannelNo(channel);
  if (!writer.SaveHeader()) {
    writer.Close();
    return false;
  }

  const uint8_t status = recordMode == kRecordModeEndless ? kStatusEndless : 0;
  const QByteArray machineName = MachineNameFor(UpToNul(loggerName));

  int saved = 0;
  for (int k = 0; k < kChannels; ++k) {
    const auto channel = static_cast<uint16_t>(k + 1);
    writer.StartSetRecord();
    writer.SetChannelName(channel, names[k]);
    writer.SetRecSTime(localStart, 0);
    writer.SetRecordInterval(interval, 0);
    writer.SetChAttr55(header.U8(kChannelKindOffset + static_cast<size_t>(k)));
    writer.SetVersion(kVersionParts[0], kVersionParts[1], kVersionParts[2], header.U16(kModelCodeOffset));
    writer.SetStatusVal(status, 0, 0, startMode);
    writer.SetRawData(0, received, codes[k].data());
    const UnitCall& unit = kUnits[k];
    writer.SetUnitInfo(*unit.text, unit.number1, unit.byte1, unit.number2, unit.byte2);
    writer.SetPulseState(kPulseState[k]);
    writer.SetLastDataNumber(header.U16(kLastDataNumberOffset));
    writer.SetLimitData(header.U16(kUpperLimitOffset[k]), header.U16(kLowerLimitOffset[k]));
    writer.SetMachineName(channel, machineName);
    saved = writer.SaveChannel();
    if (!saved) break;
  }
  // The file is put in place only when every channel was saved.
  return writer.Close() != 0 && saved != 0;
}

}  // namespace aq50::datafile
