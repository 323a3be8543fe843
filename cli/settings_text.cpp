/*
 * Turns one logger's raw settings table, plus the few facts queried live, into either ordered
 * key/value lines or a JSON object. DescribeLogger and DescribeLoggerJson each lay a little-endian
 * reader over the entry's table bytes, take the recording facts from the same bytes, and walk
 * kChannels for the limits and corrections. The text path uses the *Text helpers and spells out
 * odd codes, while the JSON path uses parallel helpers that mostly give null instead.
 * FormatInfoLines then aligns the lines of the text path. A change to how a field is decoded
 * usually has to be made in both paths.
 */
#include "settings_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include <QJsonObject>

#include "csv_export.h"
#include "device_access.h"
#include "aq50/le_bytes.h"
#include "aq50/reading_codes.h"
#include "aq50/settings_table.h"
#include "reading_codes.h"

namespace aq50::cli {
namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
enum class Channel { Co2, Temperature, Humidity };

// One measured channel: how its codes are decoded and named, with `at` holding the offsets of its
// limit, judgement, slope and intercept fields in the table.
struct ChannelFields {
  Channel channel;
  const char* label;
  uint8_t kind;
  table::ChannelFields at;
};

// The order here is the order of the limit and correction lines in the text output. Each row must
// stay paired with its own table::kChannel entry, or a channel would be decoded from another's
// bytes. The labels also become JSON keys, so renaming one changes the output that scripts read.
constexpr std::array<ChannelFields, table::kChannels> kChannels = {{
    {Channel::Co2, "CO2", table::kKindCo2, table::kChannel[0]},
    {Channel::Temperature, "temperature", table::kKindTemperature, table::kChannel[1]},
    {Channel::Humidity, "humidity", table::kKindHumidity, table::kChannel[2]},
}};

QString Unit(Channel channel) {
  switch (channel) {
    case Channel::Co2: return QStringLiteral("ppm");
    case Channel::Temperature: return QStringLiteral("°C");
    case Channel::Humidity: break;
  }
  return QStringLiteral("%RH");
}

// A limit as a value with its unit, "none", or the code when it holds no value.
QString LimitText(const ChannelFields& f, uint16_t code) {
  // Tested before decoding, so that the no-limit code is not reported below as an invalid one.
  if (table::IsNoLimit(f.kind, code)) return QStringLiteral("none");
  std::optional<QString> value;
  switch (f.channel) {
    case Channel::Co2:
      if (const auto ppm = reading::Co2Reading(code)) value = QString::number(*ppm);
      break;
    case Channel::Temperature:
      if (const auto tenths = reading::TemperatureTenths(code)) value = datafile::FormatTenths(*tenths);
      break;
    case Channel::Humidity:
      if (const auto tenths = reading::HumidityTenths(code)) value = datafile::FormatTenths(*tenths);
      break;
  }
  // The decoder returned nothing, so the raw code is shown in four hex digits: 255 gives "invalid
  // code 0x00ff".
  if (!value) return QStringLiteral("invalid code 0x%1").arg(code, 4, 16, QLatin1Char('0'));
  return *value + QLatin1Char(' ') + Unit(f.channel);
}

// Only when both limits are unset does the whole line shrink to "none", because the judgement time
// then applies to nothing. With one limit set the other still prints, as in "lower none, upper
// 1000 ppm, judged after 2 min".
QString LimitsText(const ChannelFields& f, const bytes::LeReader& reader) {
  const uint16_t lower = reader.U16(f.at.lower);
  const uint16_t upper = reader.U16(f.at.upper);
  if (table::IsNoLimit(f.kind, lower) && table::IsNoLimit(f.kind, upper)) return QStringLiteral("none");
  const uint8_t judge = reader.U8(f.at.judgement);
  // A zero byte does not mean no delay but a fixed time of its own, so it must not go through the
  // multiplication. Otherwise the byte counts minutes: 2 becomes 120 seconds and prints as "2
  // min".
  const QString after = judge == 0 ? IntervalText(table::kJudgementZeroSeconds)
                                   : IntervalText(static_cast<uint32_t>(judge) * kSecondsPerMinute);
  return QStringLiteral("lower %1, upper %2, judged after %3")
      .arg(LimitText(f, lower), LimitText(f, upper), after);
}

// Thousandths with three decimals: 1050 -> "1.050", -5 -> "-0.005".
QString Thousandths(int32_t value, bool withSign) {
  // The callers pass widened 16-bit values, so abs cannot overflow. The sign is taken from the
  // value itself, because for -5 the whole part is 0 and would lose it.
  const int32_t magnitude = std::abs(value);
  const QString sign = value < 0 ? QStringLiteral("-") : (withSign ? QStringLiteral("+") : QString());
  return QStringLiteral("%1%2.%3").arg(sign).arg(magnitude / 1000).arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

QString CorrectionText(const ChannelFields& f, const bytes::LeReader& reader) {
  const int16_t slope = reader.I16(f.at.slope);
  const int16_t intercept = reader.I16(f.at.intercept);
  // Both must be neutral: a neutral slope with a non-zero intercept still shifts readings and is
  // printed in full.
  if (slope == kNeutralSlope && intercept == 0) return QStringLiteral("none");
  // Channel 1 takes its intercept in whole ppm, the others in thousandths.
  const QString offset = f.channel == Channel::Co2
                             ? QStringLiteral("%1%2").arg(intercept < 0 ? QString() : QStringLiteral("+")).arg(intercept)
                             : Thousandths(intercept, true);
  // The intercept carries its sign and the slope shows one only when negative. A CO2 channel with
  // slope 1050 and intercept -20 gives "slope 1.050, intercept -20 ppm"; a temperature intercept
  // of 500 gives "+0.500 °C".
  return QStringLiteral("slope %1, intercept %2 %3").arg(Thousandths(slope, false), offset, Unit(f.channel));
}

QString StartModeText(uint8_t mode) {
  switch (mode) {
    case table::kStartImmediate: return QStringLiteral("immediate");
    case table::kStartReserved: return QStringLiteral("reserved");
    case table::kStartButton: return QStringLiteral("logger's button");
    default: break;
  }
  return QStringLiteral("unknown (%1)").arg(mode);
}

// The value is the index into `names`, so their order must follow the codes in the table. A value
// past the end is printed as a number instead of being read out of range. The names are decoded as
// UTF-8 because "°C" is not ASCII.
QString Choice(uint8_t value, std::initializer_list<const char*> names) {
  if (value < names.size()) return QString::fromUtf8(*(names.begin() + value));
  return QStringLiteral("unknown (%1)").arg(value);
}

QString BatteryLevelText(uint8_t levelByte) {
  switch (table::BatteryLevelOf(levelByte)) {
    case table::BatteryLevel::kEmpty: return QStringLiteral("empty");
    case table::BatteryLevel::kLow: return QStringLiteral("low");
    case table::BatteryLevel::kFine: break;
  }
  return QStringLiteral("fine");
}

}  // namespace

QString IntervalText(uint32_t seconds) {
  // Zero is also divisible by 3600, so without the first test it would print "0 h" instead of "0
  // s". Hours appear only for whole hours: 5400 falls through to "90 min" and 3661 to "61 min 1
  // s".
  if (seconds != 0 && seconds % kSecondsPerHour == 0) return QStringLiteral("%1 h").arg(seconds / kSecondsPerHour);
  if (seconds < kSecondsPerMinute) return QStringLiteral("%1 s").arg(seconds);
  const uint32_t minutes = seconds / kSecondsPerMinute;
  const uint32_t rest = seconds % kSecondsPerMinute;
  if (rest == 0) return QStringLiteral("%1 min").arg(minutes);
  return QStringLiteral("%1 min %2 s").arg(minutes).arg(rest);
}

QString BatteryLevelWord(const std::array<uint8_t, table::kSize>& table) {
  return BatteryLevelText(table[table::kBatteryLevel]);
}

QString BatteryText(uint16_t voltage10mV) {
  // The no-reading marker has to be caught before the arithmetic, which would print it as a
  // voltage. The remainder is padded to two digits, so 305 gives "3.05 V" and not "3.5 V".
  if (voltage10mV == kNoBatteryReading) return QStringLiteral("-");
  return QStringLiteral("%1.%2 V").arg(voltage10mV / 100).arg(voltage10mV % 100, 2, 10, QLatin1Char('0'));
}

QString RecordingStateText(RecordingState state) {
  switch (state) {
    case RecordingState::Waiting: return QStringLiteral("waiting");
    case RecordingState::Recording: return QStringLiteral("recording");
    case RecordingState::Full: return QStringLiteral("full");
    case RecordingState::Stopped: return QStringLiteral("stopped");
    case RecordingState::Unknown: break;
  }
  return QStringLiteral("unknown");
}

QString ModelText(uint16_t modelCode) {
  if (modelCode == table::kModelCode) return QStringLiteral("AQ-50");
  return QStringLiteral("model %1").arg(modelCode);
}

// Line feeds and tabs are control characters, so a name also stays on its one line. Format
// characters, such as those that reverse text direction, are replaced too. The replacement is one
// for one, so the length does not change.
QString Printable(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) c = QLatin1Char('?');
  }
  return out;
}

std::vector<InfoLine> DescribeLogger(const DeviceEntry& entry, const LiveFacts& live) {
  const std::span<const uint8_t> tableBytes(entry.table);
  const bytes::LeReader reader(tableBytes);
  // The 0 only fills in for an unknown count. The recording state, which is judged from these
  // facts, is printed further down only when the count was really read.
  const RecordingFacts facts = FactsFromTable(tableBytes, live.heldRecords.value_or(0));

  std::vector<InfoLine> lines;
  auto add = [&lines](const QString& key, const QString& value) { lines.push_back({key, value}); };

  add(QStringLiteral("ID"), device::LoggerIdText(entry.serial));
  add(QStringLiteral("model"), ModelText(reader.U16(table::kModel)));
  add(QStringLiteral("name"), Printable(entry.DeviceNameText()));
  for (int ch = 1; ch <= 3; ++ch) {
    add(QStringLiteral("channel %1 name").arg(ch), Printable(entry.ChannelNameText(ch)));
  }

  add(QStringLiteral("interval"), IntervalText(facts.interval));
  QString start;
  // Button mode is tested before the stored time, so whatever the start time field holds is not
  // shown as a planned start.
  if (facts.startMode == table::kStartButton) {
    start = QStringLiteral("none (started with the logger's button)");
  } else if (facts.startTime == 0) {
    start = QStringLiteral("none");
  } else {
    start = datafile::IsoLocalTime(facts.startTime);
  }
  add(QStringLiteral("start time"), start);
  add(QStringLiteral("start mode"), StartModeText(facts.startMode));
  add(QStringLiteral("record mode"),
      table::IsOneTime(facts.recordMode) ? QStringLiteral("one-time (stops when full)")
                                                 : QStringLiteral("endless (overwrites the oldest)"));
  // The state cannot be judged without the record count, so the two lines are known or dashed
  // together.
  if (live.heldRecords) {
    add(QStringLiteral("records held"), QString::number(*live.heldRecords));
    add(QStringLiteral("state"), RecordingStateText(JudgeRecordingState(facts, live.now)));
  } else {
    add(QStringLiteral("records held"), QStringLiteral("-"));
    add(QStringLiteral("state"), QStringLiteral("-"));
  }

  for (const ChannelFields& f : kChannels) {
    add(QStringLiteral("limits %1").arg(QLatin1String(f.label)), LimitsText(f, reader));
  }
  for (const ChannelFields& f : kChannels) {
    add(QStringLiteral("correction %1").arg(QLatin1String(f.label)), CorrectionText(f, reader));
  }
  add(QStringLiteral("last adjustment"),
      entry.adjustTime == 0 ? QStringLiteral("never") : datafile::IsoLocalTime(entry.adjustTime));

  add(QStringLiteral("LCD unit"), Choice(reader.U8(table::kLcdUnit), {"°C", "°F"}));
  add(QStringLiteral("LCD display"),
      Choice(reader.U8(table::kLcdDisplay),
             {"temperature and humidity alternately", "temperature only", "humidity only"}));
  // Any non-zero lock byte counts as locked, while power saving below reports a value other than 0
  // or 1 as unknown.
  const uint8_t lock = reader.U8(table::kButtonLock);
  add(QStringLiteral("button lock"), lock == 0 ? QStringLiteral("off") : QStringLiteral("on"));
  add(QStringLiteral("power saving"), Choice(reader.U8(table::kPowerSaving), {"off", "on"}));
  add(QStringLiteral("infrared"),
      reader.U8(table::kInfrared) == table::kInfraredAllowed ? QStringLiteral("allowed") : QStringLiteral("not allowed"));
  // The two parts have different sources: the voltage was measured live and the level comes from
  // the table. With no voltage reading the line still gives the level, as in "- (level fine)".
  add(QStringLiteral("battery"), QStringLiteral("%1 (level %2)")
                                     .arg(BatteryText(live.batteryVoltage),
                                          BatteryLevelText(reader.U8(table::kBatteryLevel))));
  return lines;
}

namespace {

// `value` is computed before the call even when it is not known, so callers must pass an
// expression that is valid in both cases, such as value_or(0).
QJsonValue OrNull(bool known, const QJsonValue& value) { return known ? value : QJsonValue(QJsonValue::Null); }

// A limit's value in its unit, or null for none or a code without a value.
QJsonValue LimitValue(const ChannelFields& f, uint16_t code) {
  // Unlike the text, this gives null both for no limit and for a code that cannot be decoded.
  // Tenths are divided by 10.0 to keep the fraction: 235 becomes 23.5.
  if (table::IsNoLimit(f.kind, code)) return QJsonValue::Null;
  switch (f.channel) {
    case Channel::Co2:
      if (const auto ppm = reading::Co2Reading(code)) return *ppm;
      break;
    case Channel::Temperature:
      if (const auto tenths = reading::TemperatureTenths(code)) return *tenths / 10.0;
      break;
    case Channel::Humidity:
      if (const auto tenths = reading::HumidityTenths(code)) return *tenths / 10.0;
      break;
  }
  return QJsonValue::Null;
}

QJsonValue LimitsJson(const ChannelFields& f, const bytes::LeReader& reader) {
  const uint16_t lower = reader.U16(f.at.lower);
  const uint16_t upper = reader.U16(f.at.upper);
  // With both limits unset the whole value is null rather than an object of nulls, so a reader of
  // the JSON must allow for either shape.
  if (table::IsNoLimit(f.kind, lower) && table::IsNoLimit(f.kind, upper)) return QJsonValue::Null;
  const uint8_t judge = reader.U8(f.at.judgement);
  return QJsonObject{{QStringLiteral("lower"), LimitValue(f, lower)},
                     {QStringLiteral("upper"), LimitValue(f, upper)},
                     {QStringLiteral("judged_after_seconds"),
                      judge == 0 ? table::kJudgementZeroSeconds : static_cast<int>(judge) * kSecondsPerMinute}};
}

// Always an object, even for a neutral correction that the text calls "none". A slope of 1050
// becomes 1.05 and a temperature intercept of -5 becomes -0.005.
QJsonValue CorrectionJson(const ChannelFields& f, const bytes::LeReader& reader) {
  const int16_t slope = reader.I16(f.at.slope);
  const int16_t intercept = reader.I16(f.at.intercept);
  // Channel 1 takes its intercept in whole ppm, the others in thousandths.
  return QJsonObject{{QStringLiteral("slope"), slope / 1000.0},
                     {QStringLiteral("intercept"), f.channel == Channel::Co2 ? double(intercept) : intercept / 1000.0}};
}

QJsonValue TimeOrNull(int64_t seconds) {
  return seconds == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(datafile::IsoLocalTime(seconds));
}
QJsonValue EpochOrNull(int64_t seconds) {
  // The cast picks one QJsonValue constructor; where int64_t is a long, the call would otherwise
  // be ambiguous.
  return seconds == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(static_cast<qint64>(seconds));
}

// Like Choice, indexed by the code, but a value without a word gives null, so that no unexpected
// word reaches a script.
QJsonValue Word(uint8_t value, std::initializer_list<const char*> words) {
  if (value < words.size()) return QString::fromUtf8(*(words.begin() + value));
  return QJsonValue::Null;
}

}  // namespace

QJsonObject DescribeLoggerJson(const DeviceEntry& entry, const LiveFacts& live) {
  const std::span<const uint8_t> tableBytes(entry.table);
  const bytes::LeReader reader(tableBytes);
  const RecordingFacts facts = FactsFromTable(tableBytes, live.heldRecords.value_or(0));
  QJsonObject o;
  o.insert(QStringLiteral("id"), device::LoggerIdText(entry.serial));
  o.insert(QStringLiteral("model"), ModelText(reader.U16(table::kModel)));
  o.insert(QStringLiteral("model_code"), reader.U16(table::kModel));
  o.insert(QStringLiteral("name"), Printable(entry.DeviceNameText()));
  for (int ch = 1; ch <= 3; ++ch) o.insert(QStringLiteral("channel_%1_name").arg(ch), Printable(entry.ChannelNameText(ch)));
  o.insert(QStringLiteral("interval_seconds"), static_cast<qint64>(facts.interval));
  // Zeroed for button mode so that the ISO time and the epoch below both turn into null together.
  const int64_t start = facts.startMode == table::kStartButton ? 0 : facts.startTime;
  o.insert(QStringLiteral("start_time"), TimeOrNull(start));
  o.insert(QStringLiteral("start_epoch"), EpochOrNull(start));
  // Stays null when the mode is none of the three known codes.
  QJsonValue mode = QJsonValue::Null;
  if (facts.startMode == table::kStartImmediate) mode = QStringLiteral("immediate");
  if (facts.startMode == table::kStartReserved) mode = QStringLiteral("reserved");
  if (facts.startMode == table::kStartButton) mode = QStringLiteral("button");
  o.insert(QStringLiteral("start_mode"), mode);
  o.insert(QStringLiteral("record_mode"),
           table::IsOneTime(facts.recordMode) ? QStringLiteral("one-time") : QStringLiteral("endless"));
  o.insert(QStringLiteral("records_held"), OrNull(live.heldRecords.has_value(), live.heldRecords.value_or(0)));
  // The state is judged even without a record count, then using 0, and OrNull discards that
  // result.
  o.insert(QStringLiteral("state"),
           OrNull(live.heldRecords.has_value(), RecordingStateText(JudgeRecordingState(facts, live.now))));
  for (const ChannelFields& f : kChannels) {
    // Lower-cased to match the other keys: "CO2" gives "limits_co2" and "correction_co2".
    QString label = QString::fromLatin1(f.label).toLower();
    o.insert(QStringLiteral("limits_") + label, LimitsJson(f, reader));
    o.insert(QStringLiteral("correction_") + label, CorrectionJson(f, reader));
  }
  o.insert(QStringLiteral("last_adjustment"), TimeOrNull(entry.adjustTime));
  o.insert(QStringLiteral("last_adjustment_epoch"), EpochOrNull(entry.adjustTime));
  o.insert(QStringLiteral("lcd_unit"), Word(reader.U8(table::kLcdUnit), {"c", "f"}));
  o.insert(QStringLiteral("lcd_display"), Word(reader.U8(table::kLcdDisplay), {"alternate", "temperature", "humidity"}));
  o.insert(QStringLiteral("button_lock"), reader.U8(table::kButtonLock) != 0);
  o.insert(QStringLiteral("power_saving"), reader.U8(table::kPowerSaving) != 0);
  o.insert(QStringLiteral("infrared"), reader.U8(table::kInfrared) == table::kInfraredAllowed);
  // 310 becomes 3.1. The no-reading marker is divided as well, but the result is dropped for null.
  o.insert(QStringLiteral("battery_volts"),
           OrNull(live.batteryVoltage != kNoBatteryReading, live.batteryVoltage / 100.0));
  o.insert(QStringLiteral("battery_level"), BatteryLevelText(reader.U8(table::kBatteryLevel)));
  return o;
}

QString FormatInfoLines(const std::vector<InfoLine>& lines) {
  qsizetype width = 0;
  for (const InfoLine& line : lines) width = std::max(width, line.key.size());
  QString out;
  for (const InfoLine& line : lines) {
    // The 2 covers the colon and at least one blank. With "ID" and "model" the width is 5, so both
    // keys fill 7 columns and the values line up after them.
    out += (line.key + QLatin1Char(':')).leftJustified(width + 2) + line.value + QLatin1Char('\n');
  }
  return out;
}

}  // namespace aq50::cli
