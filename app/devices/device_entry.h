// One identified logger as the main program keeps it: the correction values
// and names copied out of its settings table, the table itself, its name, its
// battery voltage, its save folder and the selection and display state of its
// list item. Fixed-width fields mirror the logger's byte layouts; names are
// NUL-terminated Shift_JIS bytes. The save folder is a path of this system
// and is kept as text: its characters need not exist in Shift_JIS.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "aq50/settings_table.h"

namespace aq50 {

inline constexpr size_t kChannelNameBytes = table::kChannelNameSize;
inline constexpr size_t kDeviceNameBytes = table::kDeviceNameSize;
// batteryVoltage when the logger gave no reading.
inline constexpr uint16_t kNoBatteryReading = 0xFFFF;
// A slope of 1000 thousandths: no correction.
inline constexpr int16_t kNeutralSlope = 1000;
// Correction state of a pane row that must stay blank.
inline constexpr int32_t kCorrectionHidden = -1;

struct DeviceEntry {
  int16_t ch1Slope = 0;            // thousandths (1000 = 1.000), table 172-173
  int16_t ch1SlopeSpare = 0;       // written only by the adjustment, never loaded
  int16_t ch1Intercept = 0;        // table 174-175
  int16_t ch1InterceptSpare = 0;   // as ch1SlopeSpare
  int16_t ch2Slope = 0;            // table 184-185
  int16_t ch3Slope = 0;            // table 188-189
  int16_t ch2Intercept = 0;        // table 186-187
  int16_t ch3Intercept = 0;        // table 190-191
  uint32_t adjustTime = 0;         // seconds since 1970-01-01 UTC, table 168-171
  uint32_t serial = 0;             // the logger ID, table 45-48
  uint16_t batteryVoltage = 0;     // 10 mV units; kNoBatteryReading = none
  std::array<uint8_t, table::kSize> table{};             // as last read from the logger
  std::array<char, kChannelNameBytes + 1> ch1Name{};      // table 64-79
  std::array<char, kChannelNameBytes + 1> ch2Name{};      // table 80-95
  std::array<char, kChannelNameBytes + 1> ch3Name{};      // table 96-111
  std::array<char, kDeviceNameBytes + 1> deviceName{};    // from the identity query
  uint8_t selected = 0;            // 1 = selected at the last selection query
  QString saveFolder;              // "SaveFolder" setting; empty = none set
  int32_t ch1CorrectionState = 0;  // 0 = the pane may show the CH1 correction row
  int32_t ch23CorrectionState = 0; // 0 = the pane may show the CH2 and CH3 rows

  // The initialiser's record: neutral slopes in all four slots, intercepts 0,
  // empty names, table and folder, not selected, both correction rows hidden.
  static DeviceEntry Initial();
  // The record a scan starts from: every field zero (so the spare slots are 0
  // and the CH1 correction row may be shown).
  static DeviceEntry Zero() { return DeviceEntry{}; }

  // Copies the settings table and what the list keeps from it: the serial, the
  // three channel names (16 bytes each, always terminated), the adjustment time
  // and the correction values. The spare slots and everything else stay.
  void LoadTable(std::span<const uint8_t, table::kSize> source);

  // The logger name: at most 32 bytes, up to the first NUL.
  void SetDeviceName(QByteArrayView bytes);
  QByteArray DeviceNameBytes() const;
  QString DeviceNameText() const;
  // Channel 1, 2 or 3 as text; empty for any other channel.
  QString ChannelNameText(int channel) const;

  // The folder as a path; empty when none is set.
  QString SaveFolder() const { return saveFolder; }
  // Stores the folder; false (and nothing changed) when it cannot be a save
  // folder (DownloadPrefs::SaveFolderFits: too long for a path field, or it
  // holds a NUL).
  bool SetSaveFolder(const QString& path);
};

}  // namespace aq50
