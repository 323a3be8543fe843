/*
 * Turns one download into a three-channel data file. The arguments are checked and the start time
 * is computed from the transfer header first; only then is a DataFileWriter opened and fed the
 * header and one record per channel. Names, codes, units, pulse states and header fields are
 * matched by channel position, CO2 first, and all three channels share one start time and
 * interval. The first failed save ends the loop, and Close then decides whether the file appears.
 */
#include "write_download.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <string_view>

#include "data_file_writer.h"
#include "aq50/shift_jis.h"
#include "datafile_bytes.h"
#include "local_time.h"
#include "start_time.h"

namespace aq50::datafile {

namespace {

constexpr int kChannels = static_cast<int>(table::kChannels);

// Unit texts in Shift_JIS ("ﾟ" is the single byte 0xDF).
const QByteArray kUnitPpm = QByteArrayLiteral("ppm");
// The literal is split because a hex escape takes in every hex digit that follows, and C is one:
// "\xDFC" would be a single escape too large for a byte.
const QByteArray kUnitCelsius = QByteArrayLiteral("\xDF" "C");
const QByteArray kUnitHumidity = QByteArrayLiteral("%RH");

// The arguments of one SetUnitInfo call, in its parameter order. The text is held by pointer, so
// it must point at something that outlives the table, as the constants above do.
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

// Fixed-size name fields may be padded with NULs; a text without one is returned whole.
QByteArray UpToNul(const QByteArray& text) {
  const qsizetype nul = text.indexOf('\0');
  return nul < 0 ? text : text.first(nul);
}

}  // namespace

QByteArray MachineNameFor(const QByteArray& loggerName) {
  const std::string_view bytes(loggerName.constData(), static_cast<size_t>(loggerName.size()));
  return loggerName.first(static_cast<qsizetype>(sjis::FittingLength(bytes, kMachineNameBytes)));
}

bool WriteDownloadFile(const QString& path, std::span<const uint8_t, kDownloadHeaderSize> headerBytes,
                       const QByteArray& channel1Name, const QByteArray& channel2Name,
                       const QByteArray& channel3Name, const QByteArray& loggerName, int32_t received,
                       std::span<const uint16_t> co2Codes, std::span<const uint16_t> temperatureCodes,
                       std::span<const uint16_t> humidityCodes, int64_t pcTime, int32_t hours,
                       QString* error) {
  const std::array<QByteArray, kChannels> names = {UpToNul(channel1Name), UpToNul(channel2Name),
                                                   UpToNul(channel3Name)};
  const std::array<std::span<const uint16_t>, kChannels> codes = {co2Codes, temperatureCodes, humidityCodes};
  // Tested before the cast to size_t below, where a negative count would turn into a huge one.
  // This return, the size check and the time conversion leave error untouched.
  if (received < 0) return false;
  for (const auto& channelCodes : codes) {
    // SetRawData gets a bare pointer and a count, so this is the last place where the length of
    // each array can be checked. Longer arrays pass, and only the first received codes are
    // written.
    if (channelCodes.size() < static_cast<size_t>(received)) return false;
  }

  const ByteView header(QByteArrayView(headerBytes.data(), static_cast<qsizetype>(headerBytes.size())));
  const uint16_t interval = header.U16(table::kInterval);
  const uint8_t startMode = header.U8(table::kStartMode);
  const uint8_t recordMode = header.U8(table::kRecordMode);
  StartTimeInputs timing;
  timing.interval = interval;
  timing.recordedStart = static_cast<int32_t>(header.U32(table::kStartTime));
  timing.startMode = startMode;
  timing.recordMode = recordMode;
  timing.countBackSeconds = header.U32(table::kCountBack);
  // Whole records only: 48000 bytes held give 8000, the full memory that FirstRecordTime compares
  // against.
  timing.total = header.U16(table::kBytesHeld) / table::kBytesPerRecord;
  timing.received = received;
  timing.pcTime = static_cast<int32_t>(static_cast<uint32_t>(pcTime));
  timing.hours = hours;
  // Worked out before the file is opened, so a time the platform cannot
  // convert leaves no file behind.
  std::tm localStart{};
  if (!ToLocalTime(FirstRecordTime(timing), localStart)) return false;

  DataFileWriter writer;
  // Reads the reason from the writer at the moment it is called, so it belongs after the step that
  // failed.
  const auto failed = [&writer, error] {
    if (error) *error = writer.errorString();
    return false;
  };
  if (!writer.WriteOpen(path)) return failed();
  writer.StartSetHeader();
  for (uint16_t channel = 1; channel <= kChannels; ++channel) writer.RegistChannelNo(channel);
  if (!writer.SaveHeader()) {
    writer.Close();
    return failed();
  }

  // Compares with 0x00 exactly, so a record mode that is neither 0x00 nor 0x80 gets status 0 here,
  // although IsOneTime is false for it too.
  const uint8_t status = recordMode == table::kRecordEndless ? kStatusEndless : 0;
  const QByteArray machineName = MachineNameFor(UpToNul(loggerName));

  int saved = 0;
  for (int k = 0; k < kChannels; ++k) {
    const auto channel = static_cast<uint16_t>(k + 1);
    writer.StartSetRecord();
    writer.SetChannelName(channel, names[k]);
    writer.SetRecSTime(localStart, 0);
    writer.SetRecordInterval(interval, 0);
    writer.SetChAttr55(header.U8(table::kChannel[static_cast<size_t>(k)].kind));
    writer.SetVersion(kVersionParts[0], kVersionParts[1], kVersionParts[2], header.U16(table::kModel));
    writer.SetStatusVal(status, 0, 0, startMode);
    writer.SetRawData(0, received, codes[k].data());
    const UnitCall& unit = kUnits[k];
    writer.SetUnitInfo(*unit.text, unit.number1, unit.byte1, unit.number2, unit.byte2);
    writer.SetPulseState(kPulseState[k]);
    writer.SetLastDataNumber(header.U16(table::kLastDataNumber));
    // The upper limit goes first, the reverse of the order in which the two fields lie in the
    // table.
    writer.SetLimitData(header.U16(table::kChannel[static_cast<size_t>(k)].upper),
                         header.U16(table::kChannel[static_cast<size_t>(k)].lower));
    writer.SetMachineName(channel, machineName);
    saved = writer.SaveChannel();
    if (!saved) break;
  }
  // The file is put in place only when every channel was saved.
  if (writer.Close() != 0 && saved != 0) return true;
  return failed();
}

}  // namespace aq50::datafile
