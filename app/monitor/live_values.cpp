/*
 * Turns the raw channel codes of a reading into texts and remembers the extreme codes. The monitor
 * and the exchange file share ValueText() and differ only in the no-value text and in how °F is
 * brought to one decimal. Extremes stores codes, not texts, so highest and lowest come out in
 * whichever unit the caller passes.
 */
#include "live_values.h"

#include <algorithm>

#include "aq50/reading_codes.h"
#include "string_table.h"
#include "text_ids.h"
#include "temperature_codes.h"

namespace aq50::monitor {

namespace {

constexpr size_t kCo2 = 0;
constexpr size_t kTemperature = 1;
constexpr double kHumidityLowest = 1.0;
constexpr double kHumidityHighest = 99.0;

// A reading in its unit's text: temperatures right-aligned in five places
// with one decimal ("%5.1f"), humidity with one decimal.
QString WithUnit(int textId, double value) {
  const char* number = textId == kTextHumidityFormat ? "%.1f" : "%5.1f";
  return res::Format(textId, QString::asprintf(number, value));
}

// °F in tenths, cut toward zero. Worked in integers: (°C tenths × 9 + 1600) / 5
// is exact, where the floating form would turn 78.8 into 78.79999 and cut it
// to 78.7.
int FahrenheitTenthsCut(quint16 code) { return (reading::TenthsOfCode(code) * 9 + 1600) / 5; }

QString ValueText(size_t channel, quint16 code, uint8_t kind, qint32 unit, bool cutFahrenheit, int noValueText) {
  const QString none = res::Text(noValueText);
  // The kind is tested before anything is decoded. A CO2 code that passes can still decode to the
  // missing value, and then shows the same no-value text.
  if (!reading::IsReading(code, kind)) return none;
  if (channel == kCo2) {
    const int ppm = reading::DecodeCo2(code);
    return ppm == reading::kCo2Missing ? none : QString::number(ppm);
  }
  if (channel == kTemperature) {
    // 25.1 °C gives (251 × 9 + 1600) / 5 = 771 in integers, shown as 77.1; the exact 77.18 would
    // round to 77.2.
    if (unit != 0 && cutFahrenheit) return QString::asprintf("%.1f", FahrenheitTenthsCut(code) / 10.0);
    return QString::asprintf("%.1f", TemperatureForDisplay(code, unit));
  }
  return QString::asprintf("%.1f", HumidityForDisplay(code));
}

// The order of two readings of a channel: CO2 by ppm, the others by code
// (their codes order like their values).
int Order(size_t channel, quint16 code) { return channel == kCo2 ? reading::DecodeCo2(code) : code; }

}  // namespace

ChannelCodes NoReading() { return {reading::kNoValue, reading::kNoValue, reading::kNoValue}; }

double HumidityForDisplay(quint16 code) {
  // The clamp is for display alone: 0.4 shows as 1.0 and 99.6 as 99.0, while Extremes and the
  // limit alerts compare the unclamped reading.
  return std::clamp(reading::UnitsOfCode(code), kHumidityLowest, kHumidityHighest);
}

QString MonitorValueText(size_t channel, quint16 code, uint8_t kind, qint32 unit) {
  return ValueText(channel, code, kind, unit, true, kTextNoValueMonitor);
}

QString FileValueText(size_t channel, quint16 code, uint8_t kind, qint32 unit) {
  return ValueText(channel, code, kind, unit, false, kTextNoValueExchangeFile);
}

ChannelTexts FileUnitTexts(qint32 unit) {
  return {res::SourceText(kTextUnitPpm), res::SourceText(unit != 0 ? kTextUnitFahrenheit : kTextUnitCelsius),
          res::SourceText(kTextUnitPercent)};
}

ChannelTexts UnitTexts(qint32 unit) {
  return {res::Text(kTextUnitPpm), res::Text(unit != 0 ? kTextUnitFahrenheit : kTextUnitCelsius),
          res::Text(kTextUnitPercent)};
}

void Extremes::Update(const ChannelCodes& codes) {
  for (size_t k = 0; k < kChannels; ++k) {
    const quint16 code = codes[k];
    if (!reading::IsReading(code, table::kKinds[k])) continue;
    // The first valid reading fills both slots; a later equal one replaces nothing.
    if (!highest_[k] || Order(k, code) > Order(k, *highest_[k])) highest_[k] = code;
    if (!lowest_[k] || Order(k, code) < Order(k, *lowest_[k])) lowest_[k] = code;
  }
}

void Extremes::Clear() {
  // With both sets empty, the next valid reading becomes highest and lowest at once.
  highest_ = {};
  lowest_ = {};
}

QString Extremes::Text(const Slots& codes, bool isAq50, qint32 unit) {
  ChannelTexts texts;
  texts.fill(res::Text(kTextNoValueMonitor));
  if (isAq50) {
    if (codes[0]) {
      // The slot holds a code, so the missing value has to be ruled out again here before a unit
      // is appended.
      const int ppm = reading::DecodeCo2(*codes[0]);
      if (ppm != reading::kCo2Missing) texts[0] = QString::number(ppm) + res::Text(kTextUnitPpm);
    }
    if (codes[1]) {
      const int format = unit != 0 ? kTextFahrenheitFormat : kTextCelsiusFormat;
      texts[1] = WithUnit(format, TemperatureForDisplay(*codes[1], unit));
    }
    if (codes[2]) texts[2] = WithUnit(kTextHumidityFormat, HumidityForDisplay(*codes[2]));
  }
  return texts[0] + QStringLiteral(" / ") + texts[1] + QStringLiteral(" / ") + texts[2];
}

}  // namespace aq50::monitor
