// How `aq50ctl export` grows with the file: a data file of 1,000,000 records
// per channel and one of 100,000, both written by the data-file writer the
// download uses, are exported to CSV by the whole command (start to exit).
// Each size runs several times after a warm-up; the medians are compared as
// time per record. The last line is that ratio, 1M over 100k: it stays near
// 1.0 while the export grows linearly with the file.
//
// Run: build/bin/cli_export_bench [--rounds N] [--keep]
// (--keep leaves the data files and the CSV in place and names their folder.)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "aq50/settings_table.h"
#include "data_file_writer.h"

namespace {

constexpr size_t kSmall = 100000;
constexpr size_t kLarge = 1000000;
constexpr int kTimeoutMs = 600000;
constexpr uint32_t kIntervalSeconds = 60;
// Readings that change from record to record, so every CSV cell is worked
// out: CO2 400..1399 ppm, temperature 15.0..34.9 °C, humidity 30.0..79.9 %RH.
constexpr uint16_t kTemperatureBase = 1150;  // 15.0 °C as a code (tenths + 1000)
constexpr uint16_t kHumidityBase = 1300;     // 30.0 %RH

// The three channels of a download, `count` records each, through the writer.
bool WriteDataFile(const QString& path, size_t count) {
  static constexpr std::array<uint8_t, 3> kinds = {aq50::table::kKindCo2, aq50::table::kKindTemperature,
                                                   aq50::table::kKindHumidity};
  static constexpr std::array<const char*, 3> names = {"CO2", "Temp", "Humidity"};
  std::array<std::vector<uint16_t>, 3> codes;
  for (auto& channel : codes) channel.resize(count);
  for (size_t i = 0; i < count; ++i) {
    codes[0][i] = static_cast<uint16_t>(400 + i % 1000);  // below 4096 the CO2 code is the ppm
    codes[1][i] = static_cast<uint16_t>(kTemperatureBase + i % 200);
    codes[2][i] = static_cast<uint16_t>(kHumidityBase + i % 500);
  }
  std::tm start{};
  start.tm_year = 2024 - 1900;
  start.tm_mon = 0;
  start.tm_mday = 1;
  start.tm_isdst = -1;

  aq50::datafile::DataFileWriter writer;
  if (!writer.WriteOpen(path)) return false;
  writer.StartSetHeader();
  for (uint16_t channel = 1; channel <= 3; ++channel) writer.RegistChannelNo(channel);
  if (!writer.SaveHeader()) return false;
  for (size_t k = 0; k < codes.size(); ++k) {
    const auto channel = static_cast<uint16_t>(k + 1);
    writer.StartSetRecord();
    writer.SetChannelName(channel, names[k]);
    writer.SetMachineName(channel, "Bench");
    writer.SetRecSTime(start, 0);
    writer.SetRecordInterval(kIntervalSeconds, 0);
    writer.SetChAttr55(kinds[k]);
    writer.SetRawData(0, static_cast<int32_t>(count), codes[k].data());
    if (!writer.SaveChannel()) return false;
  }
  return writer.Close() != 0;
}

// One export; its wall time in microseconds, or -1 on failure.
qint64 TimeExport(const QString& data, const QString& csv) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  process.start(QStringLiteral(AQ50CTL_PATH), {QStringLiteral("export"), data, QStringLiteral("-o"), csv,
                                               QStringLiteral("--force")});
  if (!process.waitForFinished(kTimeoutMs)) return -1;
  const qint64 micros = timer.nsecsElapsed() / 1000;
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return -1;
  if (QFileInfo(csv).size() == 0) return -1;
  return micros;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--keep")) {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--keep]\n", argv[0]);
      return 2;
    }
  }
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid()) {
    std::fprintf(stderr, "cli_export_bench: cannot make a folder\n");
    return 1;
  }
  if (keep) {
    dir.setAutoRemove(false);
    std::printf("files in %s\n", qPrintable(dir.path()));
  }
  // The environment of the machine as it is, but a home of its own, so the
  // user's settings are neither read nor changed.
  qputenv("HOME", QFile::encodeName(dir.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));

  const std::array<size_t, 2> sizes = {kSmall, kLarge};
  std::array<double, 2> microsPerRecord{};
  const QString csv = dir.filePath(QStringLiteral("export.csv"));
  for (size_t k = 0; k < sizes.size(); ++k) {
    const QString data = dir.filePath(QStringLiteral("records-%1.thc").arg(sizes[k]));
    if (!WriteDataFile(data, sizes[k])) {
      std::fprintf(stderr, "cli_export_bench: cannot write %s\n", qPrintable(data));
      return 1;
    }
    std::vector<qint64> times;
    // The first run warms the caches and is not counted.
    for (int round = 0; round <= rounds; ++round) {
      const qint64 micros = TimeExport(data, csv);
      if (micros < 0) {
        std::fprintf(stderr, "cli_export_bench: the export of %zu records failed\n", sizes[k]);
        return 1;
      }
      if (round > 0) times.push_back(micros);
    }
    std::sort(times.begin(), times.end());
    const qint64 median = times[times.size() / 2];
    microsPerRecord[k] = static_cast<double>(median) / static_cast<double>(sizes[k]);
    std::printf("aq50ctl export, %7zu records: median %9.1f ms over %d runs (%.3f us a record), CSV %lld bytes\n",
                sizes[k], static_cast<double>(median) / 1000.0, rounds, microsPerRecord[k],
                static_cast<long long>(QFileInfo(csv).size()));
  }
  // The figure against its goal (near 1.0: linear) comes last.
  std::printf("ratio time per record, %zu over %zu records: %.3f\n", kLarge, kSmall,
              microsPerRecord[1] / microsPerRecord[0]);
  return 0;
}
