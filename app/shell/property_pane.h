// The property pane below the device list: one logger's cached settings as
// fourteen fixed rows of label and value. The texts are built here from the
// DeviceEntry as it stands; the list control that shows them only copies them.
#pragma once

#include <QString>
#include <array>
#include <cstddef>

#include "device_entry.h"
#include "date_time_text.h"
#include "text_ids.h"

namespace aq50 {

// The rows, in the order the pane lists them; a row's item data is its index.
enum PropertyRowIndex : size_t {
  kRowDeviceName,
  kRowCh1Name,
  kRowCh2Name,
  kRowCh3Name,
  kRowInterval,
  kRowStartTime,
  kRowStartMode,
  kRowRecordingMode,
  kRowCh1Correction,
  kRowCh2Correction,
  kRowCh3Correction,
  kRowSerial,
  kRowSaveFolder,
  kRowBattery,
  kPropertyRowCount
};

struct PropertyRow {
  int labelId = 0;
  QString label;
  QString value;
};

using PropertyRows = std::array<PropertyRow, kPropertyRowCount>;

// The fourteen rows with their labels and empty values: the pane as it is
// built at start-up and as it is left when no single logger is shown.
PropertyRows EmptyPropertyRows();

// The rows filled from the entry. temperatureUnit is the program-wide unit
// (0 °C, anything else °F): in °F the CH2 formula carries the °C note.
// dateForm is a date style of FormatDateTime; kStoredDateForm reads "DateForm".
PropertyRows DevicePropertyRows(const DeviceEntry& entry, int temperatureUnit, int dateForm = kStoredDateForm);

// The single value texts, for the rules that decide them.
namespace pane {

// Seconds as "30 sec.", "2 min." or "1 min. 30 sec.".
QString IntervalText(int seconds);
// "即時" for 0, "予約" for 1, "マニュアル" for anything else.
QString StartModeText(int startMode);
// "ワンタイム" for 0x80, "エンドレス" for anything else.
QString RecordingModeText(int recordingMode);
// Empty while the state is not 0; "なし" for the neutral pair (1000, 0);
// otherwise "有り" followed by the formula text.
QString CorrectionText(int state, int slope, int intercept, bool co2, bool note);
// The level from the low four bits of the battery byte, then " (3.10V)" unless
// the voltage (10 mV units) is kNoBatteryReading.
QString BatteryText(int levelByte, int voltage);

}  // namespace pane

}  // namespace aq50
