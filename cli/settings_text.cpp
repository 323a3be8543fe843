#include "settings_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include "KvAq50Com.h"
#include "csv_export.h"
#include "device_access.h"
#include "aq50/le_bytes.h"
#include "reading_codes.h"
#include "recording_state.h"
#include "settings_table.h"

namespace aq50::cli {
namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr uint8_t kBatteryLevelMask = 0x0F;
constexpr uint8_t kBatteryLowFrom = 6;
constexpr uint8_t kBatteryEmptyFrom = 8;
constexpr int kJudgeHalfMinuteSeconds = 30;  // a judgement time of 0 stands for 30 seconds

enum class Channel { Co2, Temperature, Humidity };

struct ChannelFields {
  Channel channel;
  const char* label;
  size_t judge, lower, upper;
  size_t slope, intercept;
};

constexpr std::array<ChannelFields, 3> kChannels = {{
    {Channel::Co2, "CO2", table::kCh1Judge, table::kCh1Lower, table::kCh1Upper, rec_table::kCh1Slope,
     rec_table::kCh1Intercept},
    {Channel::Temperature, "temperature", table::kCh2Judge, table::kCh2Lower, table::kCh2Upper,
     rec_table::kCh2Slope, rec_table::kCh2Intercept},
    {Channel::Humidity, "humidity", table::kCh3Judge, table::kCh3Lower, table::kCh3Upper, rec_table::kCh3Slope,
     rec_table::kCh3Intercept},
}};

QString Unit(Channel channel) {
  switch (channel) {
    case Channel::Co2: return QStringLiteral("ppm");
    case Channel::Temperature: return QStringLiteral("°C");
    case Channel::Humidity: break;
  }
  return QStringLiteral("%RH");
}

bool IsNoLimit(Channel channel, uint16_t code) {
  if (channel == Channel::Co2) return code >= datafile::kCo2NoValueFirst && code <= datafile::kCo2NoValueLast;
  return code == datafile::kNoValueCode;
}

// A limit as a value with its unit, "none", or the code when it holds no value.
QString LimitText(Channel channel, uint16_t code) {
  if (IsNoLimit(channel, code)) return QStringLiteral("none");
  std::optional<QString> value;
  switch (channel) {
    case Channel::Co2:
      if (const auto ppm = datafile::Co2Ppm(code)) value = QString::number(*ppm);
      break;
    case Channel::Temperature:
      if (const auto tenths = datafile::TemperatureTenths(code)) value = datafile::FormatTenths(*tenths);
      break;
    case Channel::Humidity:
      if (const auto tenths = datafile::HumidityTenths(code)) value = datafile::FormatTenths(*tenths);
      break;
  }
  if (!value) return QStringLiteral("invalid code 0x%1").arg(code, 4, 16, QLatin1Char('0'));
  return *value + QLatin1Char(' ') + Unit(channel);
}

QString LimitsText(const ChannelFields& f, const bytes::LeReader& reader) {
  const uint16_t lower = reader.U16(f.lower);
  const uint16_t upper = reader.U16(f.upper);
  if (IsNoLimit(f.channel, lower) && IsNoLimit(f.channel, upper)) return QStringLiteral("none");
  const uint8_t judge = reader.U8(f.judge);
  const QString after = judge == 0 ? IntervalText(kJudgeHalfMinuteSeconds)
                                   : IntervalText(static_cast<uint32_t>(judge) * kSecondsPerMinute);
  return QStringLiteral("lower %1, upper %2, judged after %3")
      .arg(LimitText(f.channel, lower), LimitText(f.channel, upper), after);
}

// Thousandths with three decimals: 1050 -> "1.050", -5 -> "-0.005".
QString Thousandths(int32_t value, bool withSign) {
  const int32_t magnitude = std::abs(value);
  const QString sign = value < 0 ? QStringLiteral("-") : (withSign ? QStringLiteral("+") : QString());
  return QStringLiteral("%1%2.%3").arg(sign).arg(magnitude / 1000).arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

QString CorrectionText(const ChannelFields& f, const bytes::LeReader& reader) {
  const int16_t slope = reader.I16(f.slope);
  const int16_t intercept = reader.I16(f.intercept);
  if (slope == kNeutralSlope && intercept == 0) return QStringLiteral("none");
  // Channel 1 takes its intercept in whole ppm, the others in thousandths.
  const QString offset = f.channel == Channel::Co2
                             ? QStringLiteral("%1%2").arg(intercept < 0 ? QString() : QStringLiteral("+")).arg(intercept)
                             : Thousandths(intercept, true);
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

QString Choice(uint8_t value, std::initializer_list<const char*> names) {
  if (value < names.size()) return QString::fromUtf8(*(names.begin() + value));
  return QStringLiteral("unknown (%1)").arg(value);
}

QString BatteryLevelText(uint8_t levelByte) {
  const uint8_t level = levelByte & kBatteryLevelMask;
  if (level >= kBatteryEmptyFrom) return QStringLiteral("empty");
  if (level >= kBatteryLowFrom) return QStringLiteral("low");
  return QStringLiteral("fine");
}

}  // namespace

QString IntervalText(uint32_t seconds) {
  if (seconds != 0 && seconds % kSecondsPerHour == 0) return QStringLiteral("%1 h").arg(seconds / kSecondsPerHour);
  if (seconds < kSecondsPerMinute) return QStringLiteral("%1 s").arg(seconds);
  const uint32_t minutes = seconds / kSecondsPerMinute;
  const uint32_t rest = seconds % kSecondsPerMinute;
  if (rest == 0) return QStringLiteral("%1 min").arg(minutes);
  return QStringLiteral("%1 min %2 s").arg(minutes).arg(rest);
}

QString BatteryText(uint16_t voltage10mV) {
  if (voltage10mV == kNoBatteryReading) return QStringLiteral("-");
  return QStringLiteral("%1.%2 V").arg(voltage10mV / 100).arg(voltage10mV % 100, 2, 10, QLatin1Char('0'));
}

QString ModelText(uint16_t modelCode) {
  if (modelCode == KVAQ50_MODEL_CODE) return QStringLiteral("AQ-50");
  return QStringLiteral("model %1").arg(modelCode);
}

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
  const RecordingFacts facts = FactsFromTable(tableBytes, live.heldRecords.value_or(0));

  std::vector<InfoLine> lines;
  auto add = [&lines](const QString& key, const QString& value) { lines.push_back({key, value}); };

  add(QStringLiteral("ID"), device::LoggerIdText(entry.serial));
  add(QStringLiteral("model"), ModelText(reader.U16(rec_table::kModelCode)));
  add(QStringLiteral("name"), Printable(entry.DeviceNameText()));
  for (int ch = 1; ch <= 3; ++ch) {
    add(QStringLiteral("channel %1 name").arg(ch), Printable(entry.ChannelNameText(ch)));
  }

  add(QStringLiteral("interval"), IntervalText(facts.interval));
  QString start;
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
      facts.recordMode == table::kRecordOneTime ? QStringLiteral("one-time (stops when full)")
                                                 : QStringLiteral("endless (overwrites the oldest)"));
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
  const uint8_t lock = reader.U8(table::kButtonLock);
  add(QStringLiteral("button lock"), lock == 0 ? QStringLiteral("off") : QStringLiteral("on"));
  add(QStringLiteral("power saving"), Choice(reader.U8(table::kPowerSaving), {"off", "on"}));
  add(QStringLiteral("infrared"),
      reader.U8(table::kInfrared) == 1 ? QStringLiteral("allowed") : QStringLiteral("not allowed"));
  add(QStringLiteral("battery"), QStringLiteral("%1 (level %2)")
                                     .arg(BatteryText(live.batteryVoltage),
                                          BatteryLevelText(reader.U8(table::kBatteryLevel))));
  return lines;
}

QString FormatInfoLines(const std::vector<InfoLine>& lines) {
  qsizetype width = 0;
  for (const InfoLine& line : lines) width = std::max(width, line.key.size());
  QString out;
  for (const InfoLine& line : lines) {
    out += (line.key + QLatin1Char(':')).leftJustified(width + 2) + line.value + QLatin1Char('\n');
  }
  return out;
}

}  // namespace aq50::cli
