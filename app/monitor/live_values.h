// What one live reading of a logger shows: the three channel codes turned into
// the monitor's value texts, the exchange file's value texts and the unit
// labels, and the highest and lowest values seen since the monitor opened.
//
// Every text of one reading is made with one temperature unit (0 °C, 1 °F),
// read once by the caller, so value, label and file never disagree.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

#include "aq50/settings_table.h"

namespace aq50::monitor {

inline constexpr size_t kChannels = table::kChannels;
using ChannelCodes = std::array<quint16, kChannels>;
using ChannelKinds = std::array<uint8_t, kChannels>;
using ChannelTexts = std::array<QString, kChannels>;

// The codes of a reading that failed (or was never taken).
ChannelCodes NoReading();

// A humidity code as the monitor shows it: %RH clamped to 1 … 99.
double HumidityForDisplay(quint16 code);

// The monitor's value text of one channel (0 CO2, 1 temperature, 2 humidity)
// for a code judged with the channel's kind code: "%d" ppm, "%.1f" °C or °F
// (°F cut, not rounded, to one decimal), "%.1f" %RH; text 2610 ("-----") when
// the code is not a reading for that kind.
QString MonitorValueText(size_t channel, quint16 code, uint8_t kind, qint32 unit);
// The exchange file's value text: the same, except that °F is rounded like °C,
// and "-----" is text 2633.
QString FileValueText(size_t channel, quint16 code, uint8_t kind, qint32 unit);
// The unit labels on the screen, in the windows' language: "ppm", "ﾟC" or
// "ﾟF" ("°C", "°F" in English), "%".
ChannelTexts UnitTexts(qint32 unit);
// The unit labels of the exchange file, whatever the language: "ppm", "ﾟC"
// or "ﾟF", "%" (the readers of the file expect these bytes).
ChannelTexts FileUnitTexts(qint32 unit);

// The highest and lowest reading of each channel since the monitor opened (or
// was cleared). Validity is judged with the fixed kinds of the three channels;
// CO2 is compared by its ppm value, so a negative reading is never the highest.
class Extremes {
 public:
  void Update(const ChannelCodes& codes);
  void Clear();
  bool HasValue(size_t channel) const { return highest_[channel].has_value(); }
  std::optional<quint16> Highest(size_t channel) const { return highest_[channel]; }
  std::optional<quint16> Lowest(size_t channel) const { return lowest_[channel]; }

  // "%s / %s / %s" of the three channels: "%d" + "ppm", "%5.1fﾟC" or
  // "%5.1fﾟF", "%.1f%%"; "-----" for a channel without a value, and for all
  // of them when the logger's model is not the AQ-50.
  QString HighestText(bool isAq50, qint32 unit) const { return Text(highest_, isAq50, unit); }
  QString LowestText(bool isAq50, qint32 unit) const { return Text(lowest_, isAq50, unit); }

 private:
  using Slots = std::array<std::optional<quint16>, kChannels>;
  static QString Text(const Slots& codes, bool isAq50, qint32 unit);
  Slots highest_;
  Slots lowest_;
};

}  // namespace aq50::monitor
