/*
 * Turns one logger reading into output text: a line of plain text, CSV, JSON or Influx line
 * protocol, or a whole Prometheus text page. A LiveReading is built from raw codes when the logger
 * answered, or as a stale one when it did not. MonitorLine then hands it to the formatter for the
 * chosen MonitorFormat, with MonitorHeader supplying what goes before the first line. The
 * Prometheus page takes its own path, as it describes the latest state rather than a stream, and
 * its bytes suit ReplaceTextfile, which swaps the file in one step. The functions keep no state
 * between calls, so the caller has to remember when the logger last answered.
 */
#include "monitor_output.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>
#include <array>

#include "aq50/reading_codes.h"
#include "commands.h"
#include "csv_export.h"
#include "device_access.h"
#include "reading_codes.h"
#include "save_file.h"
#include "settings_text.h"
#include "aq50/settings_table.h"

namespace aq50::cli {
namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
constexpr int kTenthsPerUnit = 10;

QString Tenths(int32_t tenths) { return datafile::FormatTenths(tenths); }

// A missing value becomes an empty cell, so the later columns keep their places.
QString Cell(const std::optional<int32_t>& value, bool tenths) {
  if (!value) return {};
  return tenths ? Tenths(*value) : QString::number(*value);
}

// A missing value is an explicit null, so the key stays in the object. Tenths become a JSON
// number, not a string: 215 gives 21.5.
QJsonValue JsonValue(const std::optional<int32_t>& value, bool tenths) {
  if (!value) return QJsonValue(QJsonValue::Null);
  if (!tenths) return QJsonValue(*value);
  return QJsonValue(static_cast<double>(*value) / kTenthsPerUnit);
}

QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
      !text.contains(QLatin1Char('\r'))) {
    return text;
  }
  QString quoted = text;
  // Inner quotes are doubled before the outer pair is added; the other way round, the outer pair
  // would be doubled too. The name Lab "A", 2 becomes "Lab ""A"", 2".
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const LiveReading& r) {
  // The order of the cells has to match the columns of kMonitorCsvHeader. Only the name is free
  // text, so only it goes through CsvField.
  const QStringList cells = {device::LoggerIdText(r.id),
                             CsvField(r.name),
                             datafile::IsoLocalTime(r.time),
                             QString::number(r.time),
                             Cell(r.co2Ppm, false),
                             Cell(r.temperatureTenths, true),
                             Cell(r.humidityTenths, true),
                             r.stale ? QStringLiteral("true") : QStringLiteral("false")};
  return cells.join(QLatin1Char(',')) + QLatin1Char('\n');
}

QString JsonLine(const LiveReading& r) {
  // QJsonObject keeps its keys sorted, so the output runs from co2_ppm to time whatever the order
  // here. Compact output has no line breaks, which keeps one reading to one line.
  const QJsonObject object = {
      {QStringLiteral("id"), device::LoggerIdText(r.id)},
      {QStringLiteral("name"), r.name},
      {QStringLiteral("time"), datafile::IsoLocalTime(r.time)},
      {QStringLiteral("epoch"), static_cast<qint64>(r.time)},
      {QStringLiteral("co2_ppm"), JsonValue(r.co2Ppm, false)},
      {QStringLiteral("temperature_c"), JsonValue(r.temperatureTenths, true)},
      {QStringLiteral("humidity_rh"), JsonValue(r.humidityTenths, true)},
      {QStringLiteral("stale"), r.stale},
  };
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

QString InfluxLine(const LiveReading& r) {
  QString line = QStringLiteral("aq50,id=") + device::LoggerIdText(r.id);
  // Line protocol allows no empty tag value, so an unnamed logger gets no name tag at all.
  if (!r.name.isEmpty()) line += QStringLiteral(",name=") + InfluxTagValue(r.name);
  QStringList fields;
  // The i suffix makes this an integer field, while the tenths below are written as floats.
  // InfluxDB refuses a field whose type changes, so the suffix has to stay as it is.
  if (r.co2Ppm) fields << QStringLiteral("co2_ppm=%1i").arg(*r.co2Ppm);
  if (r.temperatureTenths) fields << QStringLiteral("temperature_c=") + Tenths(*r.temperatureTenths);
  if (r.humidityTenths) fields << QStringLiteral("humidity_rh=") + Tenths(*r.humidityTenths);
  // This field is always written, and a point needs at least one field, so the line stays valid
  // when all three readings are missing.
  fields << (r.stale ? QStringLiteral("stale=true") : QStringLiteral("stale=false"));
  // Line protocol counts in nanoseconds unless told otherwise: 1700000000 s becomes
  // 1700000000000000000. The 64-bit product holds for times up to about 9.2 billion seconds.
  return line + QLatin1Char(' ') + fields.join(QLatin1Char(',')) + QLatin1Char(' ') +
         QString::number(r.time * kNanosPerSecond) + QLatin1Char('\n');
}

// Both strings go into the HELP and TYPE lines unescaped, so they must hold no line break or
// backslash.
struct Gauge {
  const char* name;
  const char* help;
};
// The series labelled by the logger's ID alone, so that a rename keeps them
// whole; the name and the model are in aq50_info, to join on id. Units are
// the base units of the exposition guidelines (humidity as a ratio), except
// CO2, which has none and is given in ppm as every CO2 sensor gives it.
constexpr Gauge kInfo{"aq50_info", "The logger's name and model, 1; join on id."};
constexpr Gauge kCo2{"aq50_co2_concentration_ppm", "CO2 concentration in ppm."};
constexpr Gauge kTemperature{"aq50_air_temperature_celsius", "Temperature in degrees Celsius."};
constexpr Gauge kHumidity{"aq50_relative_humidity_ratio", "Relative humidity, 0 to 1."};
constexpr Gauge kTimestamp{"aq50_last_reading_timestamp_seconds",
                           "Time of the last reading the logger answered, in seconds since 1970."};
constexpr Gauge kUp{"aq50_logger_up", "1 when the logger answered the last reading, 0 when it did not (stale)."};

// The series of the previous release, labelled by id and name; deprecated,
// kept for one release so that dashboards can move over.
constexpr Gauge kOldCo2{"aq50_co2_ppm", "Deprecated: use aq50_co2_concentration_ppm. CO2 concentration in ppm."};
constexpr Gauge kOldTemperature{"aq50_temperature_celsius",
                                "Deprecated: use aq50_air_temperature_celsius. Temperature in degrees Celsius."};
constexpr Gauge kOldHumidity{"aq50_humidity_percent",
                             "Deprecated: use aq50_relative_humidity_ratio. Relative humidity in percent."};
constexpr Gauge kOldTimestamp{"aq50_reading_timestamp_seconds",
                              "Deprecated: use aq50_last_reading_timestamp_seconds. Time of the last reading the "
                              "logger answered, in seconds since 1970."};
constexpr Gauge kOldUp{"aq50_up", "Deprecated: use aq50_logger_up. 1 when the logger answered the last reading, 0 "
                                  "when it did not (stale)."};

// Tenths of a percent as a ratio: 41.0 %RH -> 0.41.
QString RatioOfTenthsPercent(int32_t tenths) { return QString::number(static_cast<double>(tenths) / 1000.0, 'g', 6); }

}  // namespace

std::optional<MonitorFormat> ParseMonitorFormat(const std::string& name) {
  if (name == "text") return MonitorFormat::kText;
  if (name == "csv") return MonitorFormat::kCsv;
  if (name == "json") return MonitorFormat::kJson;
  if (name == "influx") return MonitorFormat::kInflux;
  return std::nullopt;
}

LiveReading ReadingFromCodes(uint32_t id, const QString& name, int64_t time, uint16_t co2, uint16_t temperature,
                             uint16_t humidity) {
  // Starts from the stale reading so that id, name and time are filled in one place, then clears
  // the flag and decodes the three codes.
  LiveReading r = StaleReading(id, name, time);
  r.stale = false;
  r.co2Ppm = reading::Co2Reading(co2);
  r.temperatureTenths = reading::TemperatureTenths(temperature);
  r.humidityTenths = reading::HumidityTenths(humidity);
  return r;
}

// Sets none of the three readings, so they keep their defaults.
LiveReading StaleReading(uint32_t id, const QString& name, int64_t time) {
  LiveReading r;
  r.id = id;
  r.name = name;
  r.time = time;
  r.stale = true;
  return r;
}

QString MonitorHeader(MonitorFormat format) {
  return format == MonitorFormat::kCsv ? QLatin1String(kMonitorCsvHeader) + QLatin1Char('\n') : QString();
}

QString MonitorLine(MonitorFormat format, const LiveReading& reading) {
  switch (format) {
    case MonitorFormat::kText:
      // Text output skips a stale reading by returning an empty string; the other formats still
      // write a line, marked stale.
      return reading.stale ? QString() : ReadingLine(reading);
    case MonitorFormat::kCsv:
      return CsvLine(reading);
    case MonitorFormat::kJson:
      return JsonLine(reading);
    case MonitorFormat::kInflux:
      return InfluxLine(reading);
  }
  return {};
}

QString InfluxTagValue(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('=') || c == QLatin1Char('\\')) {
      out += QLatin1Char('\\');
    }
    out += c;
  }
  return out;
}

// Works in a single pass, so the backslashes it adds are not escaped again. A line break becomes
// the two characters \n, keeping the sample on one line.
QString PrometheusLabelValue(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    if (c == QLatin1Char('\\')) {
      out += QLatin1String("\\\\");
    } else if (c == QLatin1Char('"')) {
      out += QLatin1String("\\\"");
    } else if (c == QLatin1Char('\n')) {
      out += QLatin1String("\\n");
    } else {
      out += c;
    }
  }
  return out;
}

QByteArray PrometheusTextfile(const LiveReading& reading, std::optional<int64_t> lastAnswered) {
  const QString idText = device::LoggerIdText(reading.id);
  const QString byId = QStringLiteral("{id=\"%1\"}").arg(idText);
  // One arg call with both values fills the places in a single pass, so a name that contains %1 is
  // left as it is. Chained calls would substitute inside it.
  const QString byIdAndName = QStringLiteral("{id=\"%1\",name=\"%2\"}").arg(idText, PrometheusLabelValue(reading.name));
  QString out;
  // Appends one gauge with its HELP and TYPE lines. Those may appear only once per metric, so call
  // it once for each gauge.
  const auto add = [&](const Gauge& gauge, const QString& labels, const QString& value) {
    out += QStringLiteral("# HELP %1 %2\n# TYPE %1 gauge\n%1%3 %4\n")
               .arg(QLatin1String(gauge.name), QLatin1String(gauge.help), labels, value);
  };
  const QString up = reading.stale ? QStringLiteral("0") : QStringLiteral("1");
  add(kInfo,
      QStringLiteral("{id=\"%1\",model=\"%2\",name=\"%3\"}")
          .arg(idText, PrometheusLabelValue(ModelText(table::kModelCode)), PrometheusLabelValue(reading.name)),
      QStringLiteral("1"));
  // A stale reading leaves out the measured series instead of repeating old numbers; the info and
  // up series are still written.
  if (!reading.stale) {
    if (reading.co2Ppm) add(kCo2, byId, QString::number(*reading.co2Ppm));
    if (reading.temperatureTenths) add(kTemperature, byId, Tenths(*reading.temperatureTenths));
    if (reading.humidityTenths) add(kHumidity, byId, RatioOfTenthsPercent(*reading.humidityTenths));
  }
  // Comes from lastAnswered and not from reading.time, so the time of the last answer can still be
  // shown while the reading is stale. Without a value the series is left out.
  if (lastAnswered) add(kTimestamp, byId, QString::number(*lastAnswered));
  add(kUp, byId, up);

  if (!reading.stale) {
    if (reading.co2Ppm) add(kOldCo2, byIdAndName, QString::number(*reading.co2Ppm));
    if (reading.temperatureTenths) add(kOldTemperature, byIdAndName, Tenths(*reading.temperatureTenths));
    // Stays in percent, unlike the new series: 410 tenths is 41.0 here and 0.41 there.
    if (reading.humidityTenths) add(kOldHumidity, byIdAndName, Tenths(*reading.humidityTenths));
  }
  if (lastAnswered) add(kOldTimestamp, byIdAndName, QString::number(*lastAnswered));
  add(kOldUp, byIdAndName, up);
  return out.toUtf8();
}

bool ReplaceTextfile(const QString& path, const QByteArray& bytes, QString* error) {
  // QSaveFile writes "<name>.XXXXXX" beside the file and renames it over the
  // file on commit; node_exporter reads only names ending in ".prom".
  QSaveFile file(path);
  // The steps stop at the first failure. After a failed open or a short write there is no commit,
  // so QSaveFile drops its temporary file and the old file stays in place.
  const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && CommitWhole(file);
  // The caller may pass a null error; the text is set only on failure.
  if (!ok && error) *error = file.errorString();
  return ok;
}

}  // namespace aq50::cli
