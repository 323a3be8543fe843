/*
 * Fills a logger's cached entry from its raw recording table and turns the stored names into
 * display text. LoadTable keeps the table bytes and also unpacks them into fields. Names stay
 * Shift-JIS bytes in fixed, NUL-terminated arrays, written through FillField and decoded only when
 * a text is asked for.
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
  // With no NUL in the field, end is field.end() and the whole array is taken.
  const auto end = std::find(field.begin(), field.end(), '\0');
  return QByteArray(field.data(), static_cast<qsizetype>(end - field.begin()));
}

// Copies at most `limit` bytes (stopping at a NUL) and zero-fills the rest, so
// the field stays terminated.
template <size_t N>
void FillField(std::array<char, N>& field, QByteArrayView bytes, size_t limit) {
  field.fill('\0');
  // N - 1 reserves the last byte for the NUL. With N = 9 and limit = 8, a 12-byte input keeps its
  // first 8 bytes and field[8] stays 0.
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

// Replaces the serial, channel names, adjust time and the three slope and intercept pairs. Device
// name, save folder, battery voltage and correction states are left alone, so a scan may set those
// before or after this call.
void DeviceEntry::LoadTable(std::span<const uint8_t, rec_table::kSize> source) {
  std::copy(source.begin(), source.end(), table.begin());
  const bytes::LeReader in(source);
  serial = in.U32(rec_table::kSerial);
  std::array<char, kChannelNameBytes> name{};
  in.Bytes(rec_table::kCh1Name, std::span<char>(name));
  FillField(ch1Name, QByteArrayView(name.data(), kChannelNameBytes), kChannelNameBytes);
  in.Bytes(rec_table::kCh2Name, std::span<char>(name));
  FillField(ch2Name, QByteArrayView(name.data(), kChannelNameBytes), kChannelNameBytes);
  in.Bytes(rec_table::kCh3Name, std::span<char>(name));
  FillField(ch3Name, QByteArrayView(name.data(), kChannelNameBytes), kChannelNameBytes);
  adjustTime = in.U32(rec_table::kAdjustTime);
  ch1Slope = in.I16(rec_table::kCh1Slope);
  ch1Intercept = in.I16(rec_table::kCh1Intercept);
  ch2Slope = in.I16(rec_table::kCh2Slope);
  ch2Intercept = in.I16(rec_table::kCh2Intercept);
  ch3Slope = in.I16(rec_table::kCh3Slope);
  ch3Intercept = in.I16(rec_table::kCh3Intercept);
}

void DeviceEntry::SetDeviceName(QByteArrayView bytes) { FillField(deviceName, bytes, kDeviceNameBytes); }

QByteArray DeviceEntry::DeviceNameBytes() const { return FieldBytes(deviceName); }

QString DeviceEntry::DeviceNameText() const { return text::FromShiftJis(DeviceNameBytes()); }

// Channels count from 1; any other number gives an empty text.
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

// A refused path leaves the previous folder in place, so a caller that ignores the result keeps
// the old value.
bool DeviceEntry::SetSaveFolder(const QString& path) {
  if (!DownloadPrefs::SaveFolderFits(path)) return false;
  saveFolder = path;
  return true;
}

}  // namespace aq50
