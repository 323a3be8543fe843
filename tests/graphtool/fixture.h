// Small data files for the viewer's tests, written by the download's own
// writer from a hand-made transfer header, so they are exactly what a
// download leaves.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace aq50::graph::test {

inline constexpr int64_t kStart = 1700000000;  // 2023-11-14 22:13:20 UTC
inline constexpr uint16_t kInterval = 60;
inline constexpr uint16_t kNoCo2Limit = 0xF000;
inline constexpr uint16_t kNoLimit = 0xEEEE;

struct Fixture {
  std::vector<uint16_t> co2;
  std::vector<uint16_t> temperature;
  std::vector<uint16_t> humidity;
  int64_t start = kStart;  // the first record, seconds since 1970 (UTC)
  uint16_t interval = kInterval;
  QByteArray logger = "Lab-1";
  std::array<QByteArray, 3> names = {"CO2", "Temp", "Humidity"};
  // Lower and upper limit codes of CO2, temperature and humidity.
  std::array<uint16_t, 6> limits = {kNoCo2Limit, kNoCo2Limit, kNoLimit, kNoLimit, kNoLimit, kNoLimit};
};

// A fixture of n records with a value in every one: with k = i mod 250,
// CO2 400 + 5k ppm, temperature 20.0 + 0.1k °C, humidity 90.0 - 0.2k %RH.
Fixture SteadyFixture(size_t n);

// Writes the fixture as a download would; false when the writer failed.
bool WriteFixture(const QString& path, const Fixture& fixture);

// The time of record i in milliseconds, as the chart's time axis takes it.
inline double RecordMs(const Fixture& fixture, size_t i) {
  return static_cast<double>(fixture.start + static_cast<int64_t>(i) * fixture.interval) * 1000.0;
}

QByteArray ReadBytes(const QString& path);
bool WriteBytes(const QString& path, const QByteArray& bytes);

}  // namespace aq50::graph::test
