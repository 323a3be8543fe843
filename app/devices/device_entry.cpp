/*
 * Turns a logger's settings table and name bytes into the fields of a list entry, and the stored
 * names back into text. LoadTable keeps a full copy of the table and decodes the serial, channel
 * names, adjustment time and correction values from the same bytes, while the logger name arrives
 * separately through SetDeviceName. Names stay as terminated bytes in the entry and are converted
 * from Shift_JIS each time their text is asked for.
 */
#include "device_entry.h"

#include <algorithm>

#include "aq50/le_bytes.h"
#include "download_prefs.h"
#include "text_codec.h"

namespace aq50 {
namespace {

// Bytes of a fixed NUL-terminated field up to its first NUL.
template <size_t N>
QByteArray FieldBytes(const std::array<char, N>& field) {
  // Without a NUL the search stops at the end of the array, so the whole field is taken and
  // nothing past it is read.
  const auto end = std::find(field.begin(), field.end(), '\0');
  return QByteArray(field.data(), static_cast<qsizetype>(end - field.begin()));
}

// Copies at most `limit` bytes (stopping at a NUL) and zero-fills the rest, so
// the field stays terminated.
template <size_t N>
void FillField(std::array<char, N>& field, QByteArrayView bytes, size_t limit) {
  // Clearing first keeps the tail of a longer earlier name from surviving when the same entry is
  // filled again.
  field.fill('\0');
  // A full 16-byte channel name in its 17-byte field gives min(16, 16, 16) = 16, so index 16 keeps
  // its zero as the terminator.
  const size_t count = std::min({limit, N - 1, static_cast<size_t>(bytes.size())});
  for (size_t i = 0; i < count && bytes[static_cast<qsizetype>(i)] != '\0'; ++i) {
    field[i] = bytes[static_cast<qsizetype>(i)];
  }
}

}  // namespace

DeviceEntry DeviceEntry::Initial() {
  DeviceEntry entry;
  entry.ch1Slope = kNeutralSlope;
  entry.ch1SlopeSpare = kNeutralSlope;
  entry.ch2Slope = kNeutralSlope;
  entry.ch3Slope = kNeutralSlope;
  entry.ch1CorrectionState = kCorrectionHidden;
  entry.ch23CorrectionState = kCorrectionHidden;
  return entry;
}

void DeviceEntry::LoadTable(std::span<const uint8_t, table::kSize> source) {
  std::copy(source.begin(), source.end(), table.begin());
  const bytes::LeReader in(source);
  serial = in.U32(table::kLoggerId);
  const std::array<std::array<char, kChannelNameBytes + 1>*, table::kChannels> names = {&ch1Name, &ch2Name, &ch3Name};
  // Exactly as long as the name in the table, with no room for a terminator; the loop reuses it
  // for each channel and FillField supplies the closing NUL.
  std::array<char, kChannelNameBytes> name{};
  for (size_t k = 0; k < table::kChannels; ++k) {
    in.Bytes(table::kChannel[k].name, std::span<char>(name));
    FillField(*names[k], QByteArrayView(name.data(), kChannelNameBytes), kChannelNameBytes);
  }
  adjustTime = in.U32(table::kAdjustTime);
  ch1Slope = in.I16(table::kChannel[0].slope);
  ch1Intercept = in.I16(table::kChannel[0].intercept);
  ch2Slope = in.I16(table::kChannel[1].slope);
  ch2Intercept = in.I16(table::kChannel[1].intercept);
  ch3Slope = in.I16(table::kChannel[2].slope);
  ch3Intercept = in.I16(table::kChannel[2].intercept);
}

void DeviceEntry::SetDeviceName(QByteArrayView bytes) { FillField(deviceName, bytes, kDeviceNameBytes); }

QByteArray DeviceEntry::DeviceNameBytes() const { return FieldBytes(deviceName); }

QString DeviceEntry::DeviceNameText() const { return text::FromShiftJis(DeviceNameBytes()); }

QString DeviceEntry::ChannelNameText(int channel) const {
  switch (channel) {
    case 1:
      return text::FromShiftJis(FieldBytes(ch1Name));
    case 2:
      return text::FromShiftJis(FieldBytes(ch2Name));
    case 3:
      return text::FromShiftJis(FieldBytes(ch3Name));
    default:
      return {};
  }
}

bool DeviceEntry::SetSaveFolder(const QString& path) {
  if (!DownloadPrefs::SaveFolderFits(path)) return false;
  saveFolder = path;
  return true;
}

}  // namespace aq50
