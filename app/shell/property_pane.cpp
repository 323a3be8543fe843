/*
 * Turns one cached device entry into the label and value texts of the property pane.
 * DevicePropertyRows starts from the labelled empty rows and fills in every value, taking some
 * from the raw settings table and the others from fields of the entry. The pane functions each map
 * plain numbers to one text and keep no state, so they can be called on their own.
 */
#include "property_pane.h"

#include <span>

#include "correction_formula.h"
#include "device_access.h"
#include "aq50/le_bytes.h"
#include "aq50/settings_table.h"
#include "string_table.h"

namespace aq50 {
namespace {

constexpr int kSecondsPerMinute = 60;

// Indexed by PropertyRowIndex, so the order must match that enum exactly. A missing entry would
// still compile and leave its label id at 0.
constexpr std::array<int, kPropertyRowCount> kRowLabels = {
    kTextRowDeviceName,     kTextRowCh1Name,        kTextRowCh2Name,        kTextRowCh3Name,
    kTextRowInterval,       kTextRowStartTime,      kTextRowStartMode,      kTextRowRecordingMode,
    kTextRowCh1Correction,  kTextRowCh2Correction,  kTextRowCh3Correction,  kTextRowSerial,
    kTextRowSaveFolder,     kTextRowBattery,
};

// The start time row: empty when the logger holds no start time, and for a
// start by the logger's button, whose start time the table does not know.
QString StartTimeText(const bytes::LeReader& tableBytes, int startMode, int dateForm) {
  if (startMode != table::kStartImmediate && startMode != table::kStartReserved) return {};
  // The low half is seconds since 1970.
  const uint32_t low = tableBytes.U32(table::kStartTime);
  // Both halves must be zero for the row to stay empty. The high half serves only this test; the
  // text is made from the low half.
  if (low == 0 && tableBytes.U32(table::kStartTime + 4) == 0) return {};
  return FormatDateTime(static_cast<qint64>(low), dateForm);
}

}  // namespace

namespace pane {

QString IntervalText(int seconds) {
  // Minutes are the largest unit: 45 gives "45 sec.", 150 gives 2 with a rest of 30, so "2 min. 30
  // sec.", and 3600 gives "60 min.".
  if (seconds < kSecondsPerMinute) return QString::asprintf("%d sec.", seconds);
  const int minutes = seconds / kSecondsPerMinute;
  const int rest = seconds % kSecondsPerMinute;
  if (rest == 0) return QString::asprintf("%d min.", minutes);
  return QString::asprintf("%d min. %d sec.", minutes, rest);
}

QString StartModeText(int startMode) {
  switch (startMode) {
    case table::kStartImmediate: return res::Text(kTextStartImmediate);
    case table::kStartReserved: return res::Text(kTextStartReserved);
    default: return res::Text(kTextStartManual);
  }
}

QString RecordingModeText(int recordingMode) {
  return res::Text(recordingMode == table::kRecordOneTime ? kTextModeOneTime : kTextModeEndless);
}

QString CorrectionText(int state, int slope, int intercept, bool co2, bool note) {
  // The state is judged first, so slope and intercept are not looked at unless it is 0.
  if (state != 0) return {};
  // Both values must be neutral. A slope of 1000 with an intercept of 5 still shows the formula.
  if (slope == kNeutralSlope && intercept == 0) return res::Text(kTextCorrectionNone);
  return res::Text(kTextCorrectionSet) + FormatCorrectionFormula(slope, intercept, co2, note);
}

QString BatteryText(int levelByte, int voltage) {
  const table::BatteryLevel level = table::BatteryLevelOf(static_cast<uint8_t>(levelByte));
  // Any level other than empty or low gets the OK text.
  QString text = res::Text(level == table::BatteryLevel::kEmpty ? kTextBatteryEmpty
                           : level == table::BatteryLevel::kLow ? kTextBatteryLow
                                                                 : kTextBatteryOk);
  if (voltage != kNoBatteryReading) {
    // The voltage goes through single precision on its way to the text.
    const float volts = static_cast<float>(voltage) / 100.0f;
    // Dividing by a float keeps the decimals: 295 becomes 2.95 and is shown as " (2.95V)".
    text += QString::asprintf(" (%1.2fV)", static_cast<double>(volts));
  }
  return text;
}

}  // namespace pane

PropertyRows EmptyPropertyRows() {
  PropertyRows rows;
  for (size_t i = 0; i < kPropertyRowCount; ++i) {
    rows[i].labelId = kRowLabels[i];
    rows[i].label = res::Text(kRowLabels[i]);
  }
  return rows;
}

PropertyRows DevicePropertyRows(const DeviceEntry& entry, int temperatureUnit, int dateForm) {
  PropertyRows rows = EmptyPropertyRows();
  const bytes::LeReader tableBytes{std::span<const uint8_t>(entry.table)};
  // Read once, because the mode decides both its own row and whether the start time is shown.
  const int startMode = tableBytes.U8(table::kStartMode);

  rows[kRowDeviceName].value = entry.DeviceNameText();
  rows[kRowCh1Name].value = entry.ChannelNameText(1);
  rows[kRowCh2Name].value = entry.ChannelNameText(2);
  rows[kRowCh3Name].value = entry.ChannelNameText(3);
  rows[kRowInterval].value = pane::IntervalText(tableBytes.U16(table::kInterval));
  rows[kRowStartTime].value = StartTimeText(tableBytes, startMode, dateForm);
  rows[kRowStartMode].value = pane::StartModeText(startMode);
  rows[kRowRecordingMode].value = pane::RecordingModeText(tableBytes.U8(table::kRecordMode));
  // CH1 is CO2 with its intercept in whole ppm. The note that the formula was
  // worked out in °C belongs to the temperature channel alone.
  rows[kRowCh1Correction].value =
      pane::CorrectionText(entry.ch1CorrectionState, entry.ch1Slope, entry.ch1Intercept, true, false);
  // CH2 and CH3 share one correction state, so a state other than 0 empties both rows together.
  rows[kRowCh2Correction].value =
      pane::CorrectionText(entry.ch23CorrectionState, entry.ch2Slope, entry.ch2Intercept, false, temperatureUnit != 0);
  rows[kRowCh3Correction].value =
      pane::CorrectionText(entry.ch23CorrectionState, entry.ch3Slope, entry.ch3Intercept, false, false);
  rows[kRowSerial].value = device::LoggerIdText(entry.serial);
  rows[kRowSaveFolder].value = entry.SaveFolder();
  // The level comes from the settings table and the voltage from the entry, so the level text
  // appears even when no voltage was read.
  rows[kRowBattery].value = pane::BatteryText(tableBytes.U8(table::kBatteryLevel), entry.batteryVoltage);
  return rows;
}

}  // namespace aq50
