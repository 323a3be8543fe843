// The property pane below the device list: one logger's cached settings as
// fourteen fixed rows of label and value. The texts are built here from the
// DeviceEntry as it stands; the list control that shows them only copies them.
#pragma once

#include <QString>
#include <array>
#include <cstddef>

#include "device_entry.h"
#include "utilities.h"

namespace aq50 {

// Column headers: "項目" and "値".
inline constexpr int kTextPropertyColumnLabel = 2100;
inline constexpr int kTextPropertyColumnValue = 2101;

// Row labels, in row order.
inline constexpr int kTextRowDeviceName = 2102;      // "機器名称"
inline constexpr int kTextRowCh1Name = 2103;         // "CH1名前"
inline constexpr int kTextRowCh2Name = 2104;         // "CH2名前"
inline constexpr int kTextRowCh3Name = 2142;         // "CH3名前"
inline constexpr int kTextRowInterval = 2105;        // "記録インターバル"
inline constexpr int kTextRowStartTime = 2106;       // "記録開始日時"
inline constexpr int kTextRowStartMode = 2109;       // "記録開始方法"
inline constexpr int kTextRowRecordingMode = 2110;   // "記録モード"
inline constexpr int kTextRowCh1Correction = 2112;   // "CH1補正"
inline constexpr int kTextRowCh2Correction = 2113;   // "CH2補正"
inline constexpr int kTextRowCh3Correction = 2144;   // "CH3補正"
inline constexpr int kTextRowSerial = 2114;          // "内部ID"
inline constexpr int kTextRowSaveFolder = 2128;      // "データフォルダ"
inline constexpr int kTextRowBattery = 2140;         // "電池レベル"

// Value texts.
inline constexpr int kTextStartImmediate = 2118;     // "即時"
inline constexpr int kTextStartReserved = 2119;      // "予約"
inline constexpr int kTextStartManual = 2138;        // "マニュアル"
inline constexpr int kTextModeEndless = 2120;        // "エンドレス"
inline constexpr int kTextModeOneTime = 2121;        // "ワンタイム"
inline constexpr int kTextCorrectionSet = 2130;      // "有り"
inline constexpr int kTextCorrectionNone = 2131;     // "なし"
inline constexpr int kTextBatteryEmpty = 2152;       // "電池残量なし"
inline constexpr int kTextBatteryLow = 2153;         // "電池が残り少ない状態です"
inline constexpr int kTextBatteryOk = 2154;          // "あり"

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
