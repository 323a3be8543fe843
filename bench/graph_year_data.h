// Readings of a year for the graph viewer's figures: a data file of one
// year at one-minute intervals (525,600 records, three channels) and an
// archive folder of the same year as a logger's archive holds it (66 runs
// of 8000 records, a few hours missing between runs, one file a run, named
// as `aq50ctl archive` names them).
//
// The readings follow an office: CO2 near 420 ppm at night and at weekends,
// climbing on working days from 8 to 18 h towards 900-1600 ppm; temperature
// and humidity follow the day with some noise. Every value depends only on
// the moment, so the year file and the archive folder show the same picture.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QString>
#include <cmath>
#include <cstdint>

#include "archive_merge.h"
#include "aq50/settings_table.h"
#include "data_file_reader.h"

namespace aq50::bench {

inline constexpr int64_t kYearStartUtc = 1767225600;  // 2026-01-01 00:00 UTC
inline constexpr uint32_t kYearInterval = 60;
inline constexpr size_t kYearRecords = 525600;
inline constexpr size_t kArchiveRuns = 66;
inline constexpr size_t kRunRecords = 8000;
inline constexpr char kArchiveLogger[] = "00A50001";

// A small deterministic noise in [-1, 1] for a moment and a channel.
inline double Noise(int64_t t, int channel) {
  uint64_t x = static_cast<uint64_t>(t) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(channel) * 0xBF58476D1CE4E5B9ull;
  x ^= x >> 31;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 29;
  return static_cast<double>(x % 20001) / 10000.0 - 1.0;
}

// The three codes of the moment t (seconds since 1970, UTC; the office runs
// on UTC+9, as a school in Japan would).
inline void ReadingsAt(int64_t t, uint16_t& co2, uint16_t& temperature, uint16_t& humidity) {
  const int64_t local = t + 9 * 3600;
  const int64_t day = local / 86400;
  const double hour = static_cast<double>(local % 86400) / 3600.0;
  const int weekday = static_cast<int>((day + 4) % 7);  // 1970-01-01 was a Thursday
  const bool workday = weekday >= 1 && weekday <= 5;
  double ppm = 420;
  if (workday && hour >= 8 && hour < 18) {
    const double peak = 900 + 700 * (0.5 + 0.5 * std::sin(static_cast<double>(day) * 0.37));
    ppm += (peak - 420) * std::sin((hour - 8) / 10 * 3.14159265);
  }
  ppm += 15 * Noise(t, 1);
  const double season = std::cos((static_cast<double>(day % 365) - 200) / 365 * 2 * 3.14159265);
  const double celsius = 22 + 3 * season + (workday && hour >= 8 && hour < 18 ? 1.5 : -0.5) + 0.3 * Noise(t, 2);
  const double rh = 48 - 10 * season + 4 * std::sin(hour / 24 * 2 * 3.14159265) + 1.0 * Noise(t, 3);
  co2 = static_cast<uint16_t>(std::lround(ppm));
  temperature = static_cast<uint16_t>(std::lround(celsius * 10) + 1000);
  humidity = static_cast<uint16_t>(std::lround(rh * 10) + 1000);
}

// One run of `records` readings from `start`, as a download writes it.
inline datafile::DataFile RunFile(int64_t start, size_t records) {
  datafile::DataFile file;
  file.majorVersion = 1;
  file.registeredChannels = {1, 2, 3};
  static const char* const kNames[] = {"CO2", "Temp", "Humidity"};
  static const char* const kUnits[] = {"ppm", "\xDF" "C", "%RH"};
  for (uint16_t k = 0; k < 3; ++k) {
    datafile::DataChannel channel;
    channel.nameChannel = channel.machineChannel = static_cast<uint16_t>(k + 1);
    channel.name = kNames[k];
    channel.machineName = "Office-3";
    channel.attribute = table::kKinds[k];
    channel.start.utcSeconds = start;
    channel.interval = kYearInterval;
    channel.version = {0, 1, 0};
    channel.versionValue = 1124;
    channel.unit.text = kUnits[k];
    channel.unit.number1 = k == 0 ? 1 : 100;
    channel.unit.number2 = k == 0 ? 0 : -100;
    channel.pulseState = k == 0 ? 32 : 5 + k - 1;
    channel.upperLimit = k == 0 ? 1500 : 0xEEEE;
    channel.lowerLimit = k == 0 ? 0xF000 : 0xEEEE;
    channel.codes.resize(records);
    file.channels.push_back(channel);
  }
  for (size_t i = 0; i < records; ++i) {
    uint16_t c = 0, t = 0, h = 0;
    ReadingsAt(start + static_cast<int64_t>(i) * kYearInterval, c, t, h);
    file.channels[0].codes[i] = c;
    file.channels[1].codes[i] = t;
    file.channels[2].codes[i] = h;
  }
  return file;
}

inline bool WriteYearFile(const QString& path, QString* error = nullptr) {
  return datafile::WriteSegmentFile(path, RunFile(kYearStartUtc, kYearRecords), error);
}

// The archive folder DIR/<ID>/ of the same year: runs of 8000 readings, each
// followed by a gap of 2 to 6 hours. The folder of the logger is returned
// (empty on failure).
inline QString WriteArchiveFolder(const QString& dir, QString* error = nullptr) {
  const QString folder = QDir(dir).filePath(QString::fromLatin1(kArchiveLogger));
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("%1: cannot be made").arg(folder);
    return {};
  }
  int64_t start = kYearStartUtc;
  for (size_t run = 0; run < kArchiveRuns; ++run) {
    const QString name = QStringLiteral("%1_%2_%3s.thc")
                             .arg(QString::fromLatin1(kArchiveLogger),
                                  QDateTime::fromSecsSinceEpoch(start, Qt::UTC).toString("yyyyMMdd'T'HHmmss'Z'"))
                             .arg(kYearInterval);
    if (!datafile::WriteSegmentFile(QDir(folder).filePath(name), RunFile(start, kRunRecords), error)) return {};
    start += static_cast<int64_t>(kRunRecords) * kYearInterval + static_cast<int64_t>(2 + run % 5) * 3600;
  }
  return folder;
}

}  // namespace aq50::bench
