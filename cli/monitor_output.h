// What aq50ctl monitor makes of one reading round: a line in one of its
// formats for a pipe or a file, and the node_exporter textfile of the
// logger's latest state.
//
// A round is stale when the logger did not answer it (no answer, a damaged
// answer, a port gone): its line carries the round's time and no values, and
// never repeats an older reading as if it were new. A logger that answers
// with a code that is no value (the CO2 sensor still warming up) is not
// stale: that value alone is absent.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace aq50::cli {

enum class MonitorFormat { kText, kCsv, kJson, kInflux };

// "text", "csv", "json", "influx"; nullopt for anything else.
std::optional<MonitorFormat> ParseMonitorFormat(const std::string& name);

struct LiveReading {
  uint32_t id = 0;
  QString name;      // the logger's name, printable
  int64_t time = 0;  // seconds since 1970 when the round was taken
  std::optional<int32_t> co2Ppm;
  std::optional<int32_t> temperatureTenths;  // °C × 10
  std::optional<int32_t> humidityTenths;     // %RH × 10
  bool stale = false;
};

// The three values of a logger's answer, judged by the reading rule.
LiveReading ReadingFromCodes(uint32_t id, const QString& name, int64_t time, uint16_t co2, uint16_t temperature,
                             uint16_t humidity);
// A round the logger did not answer.
LiveReading StaleReading(uint32_t id, const QString& name, int64_t time);

// The line before the first reading: the CSV header; empty for the others.
QString MonitorHeader(MonitorFormat format);
inline constexpr char kMonitorCsvHeader[] = "id,name,time,epoch,co2_ppm,temperature_c,humidity_rh,stale";

// One reading as one line, ending in LF. Text: the monitor's own line
// (ReadingLine), empty for a stale round (its error goes to stderr). CSV:
// the header's columns, the name quoted when it needs it, empty cells for
// absent values. JSON: one object with the header's keys, null for absent
// values. Influx line protocol: measurement "aq50", tags id and name
// (escaped; a name left out when empty), fields co2_ppm (integer),
// temperature_c, humidity_rh and stale, the time in nanoseconds.
QString MonitorLine(MonitorFormat format, const LiveReading& reading);

// An Influx tag value: blanks, commas, equals signs and backslashes escaped
// with a backslash.
QString InfluxTagValue(const QString& value);
// A Prometheus label value: backslash, double quote and line end escaped.
QString PrometheusLabelValue(const QString& value);

// The node_exporter textfile of a logger, each metric with its HELP and
// TYPE lines: aq50_info{id,model,name} 1; the values present (none in a
// stale round) as aq50_co2_concentration_ppm, aq50_air_temperature_celsius
// and aq50_relative_humidity_ratio; aq50_last_reading_timestamp_seconds
// (the time of the last round the logger answered, left out before there
// was one) and aq50_logger_up (1 when it answered this round, else 0), all
// labelled by id alone. Then the same facts under the previous release's
// names, labelled by id and name (aq50_co2_ppm, aq50_temperature_celsius,
// aq50_humidity_percent in percent, aq50_reading_timestamp_seconds,
// aq50_up): deprecated, kept for one release.
QByteArray PrometheusTextfile(const LiveReading& reading, std::optional<int64_t> lastAnswered);

// Replaces the file at path with the bytes through a temporary in the same
// folder renamed over it, so a reader sees the old file or the new one,
// never a part. The temporary's name never ends in ".prom". False, with the
// reason in error, when it failed; the old file then stays.
bool ReplaceTextfile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace aq50::cli
