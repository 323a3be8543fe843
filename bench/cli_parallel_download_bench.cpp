// Four loggers through `aq50ctl download --all`, each a virtual logger paced
// at the wire's speed holding a full memory (8000 records), set against the
// same command with one of them alone. Loggers on different ports transfer at
// the same time, so the four should take little longer than one. The last
// line is the ratio (goal: at most 1.2).
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data_file_reader.h"
#include "sim_logger.h"

namespace {

constexpr int kRunTimeoutMs = 600000;

// Runs the download of every logger connected into a fresh folder and returns
// the milliseconds it took, or a negative number when it failed.
double TimedDownload(const std::string& portDir, const std::string& home, int loggers, int records) {
  const QString out = QString::fromStdString(home) + QStringLiteral("/data%1").arg(loggers);
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("AQ50_PORT_DIR"), QString::fromStdString(portDir));
  env.insert(QStringLiteral("HOME"), QString::fromStdString(home));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home) + QStringLiteral("/config"));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  process.start(QStringLiteral(AQ50CTL_PATH),
                {QStringLiteral("download"), QStringLiteral("--all"), QStringLiteral("--out-dir"), out});
  if (!process.waitForFinished(kRunTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    std::fprintf(stderr, "aq50ctl download --all failed (exit %d)\n", process.exitCode());
    return -1;
  }
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  const QStringList paths =
      QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (paths.size() != loggers) {
    std::fprintf(stderr, "%lld files for %d loggers\n", static_cast<long long>(paths.size()), loggers);
    return -1;
  }
  for (const QString& path : paths) {
    const aq50::datafile::ReadResult file = aq50::datafile::ReadDataFile(path);
    if (!file.ok() || file.file.channels.empty() ||
        file.file.channels.front().RecordCount() != static_cast<size_t>(records)) {
      std::fprintf(stderr, "%s does not hold the %d records\n", path.toUtf8().constData(), records);
      return -1;
    }
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  int records = 8000;
  int loggers = 4;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--records") && i + 1 < argc) {
      records = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--loggers") && i + 1 < argc) {
      loggers = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--records N] [--loggers N]\n", argv[0]);
      return 2;
    }
  }

  aq50::test::TempDir home;
  double oneMs = 0;
  {
    aq50::test::PortDir ports;
    aq50::test::SimOptions options;
    options.records = records;
    options.paced = true;
    aq50::test::SimLogger sim(ports.path(), options);
    oneMs = TimedDownload(ports.path(), home.path(), 1, records);
  }
  double allMs = 0;
  {
    aq50::test::PortDir ports;
    std::vector<std::unique_ptr<aq50::test::SimLogger>> sims;
    for (int i = 0; i < loggers; ++i) {
      aq50::test::SimOptions options;
      options.com = i + 1;
      options.id = 0x00A50001 + static_cast<uint32_t>(i);
      options.records = records;
      options.paced = true;
      sims.push_back(std::make_unique<aq50::test::SimLogger>(ports.path(), options));
    }
    allMs = TimedDownload(ports.path(), home.path(), loggers, records);
  }
  if (oneMs <= 0 || allMs <= 0) return 1;

  std::printf("aq50ctl download --all, paced: %d records a logger\n", records);
  std::printf("  one logger               %9.1f ms\n", oneMs);
  std::printf("  %d loggers                %9.1f ms\n", loggers, allMs);
  std::printf("  ratio                    %9.4f (%d loggers / one)\n", allMs / oneMs, loggers);
  return 0;
}
