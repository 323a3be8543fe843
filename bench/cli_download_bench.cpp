// A full download through the command-line tool, as a user runs it:
// `aq50ctl download` against a virtual logger paced at the wire's speed that
// holds a full memory (8000 records). The whole command is timed — start-up,
// the search that identifies the logger, the record count, the transfer and
// the data file — and set against the wire floor of the transfer
// (wire_floor.h), the same floor as transfer_bench. The floor of every
// exchange the command made (the logger counts them) is printed beside it,
// so what the command adds beyond the wire shows on its own.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data_file_reader.h"
#include "sim_logger.h"
#include "wire_floor.h"

namespace {

using namespace aq50::bench;

constexpr int kRunTimeoutMs = 180000;

int RequestCount(aq50::test::SimLogger& sim) {
  const std::string reply = sim.Control("requests");
  if (reply.rfind("ok ", 0) != 0) return -1;
  return std::atoi(reply.c_str() + 3);
}

}  // namespace

int main(int argc, char** argv) {
  int records = 8000;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--records") && i + 1 < argc) {
      records = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--records N]\n", argv[0]);
      return 2;
    }
  }

  aq50::test::PortDir ports;
  aq50::test::TempDir home;
  aq50::test::SimOptions options;
  options.records = records;
  options.paced = true;
  aq50::test::SimLogger sim(ports.path(), options);
  const int requestsBefore = RequestCount(sim);

  const QString out = QString::fromStdString(home.path()) + QStringLiteral("/data");
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("AQ50_PORT_DIR"), QString::fromStdString(ports.path()));
  env.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.path()) + QStringLiteral("/config"));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);

  QElapsedTimer timer;
  timer.start();
  process.start(QStringLiteral(AQ50CTL_PATH), {QStringLiteral("download"), QStringLiteral("--out"), out});
  if (!process.waitForFinished(kRunTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    std::fprintf(stderr, "aq50ctl download failed (exit %d)\n", process.exitCode());
    return 1;
  }
  const double measuredMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  const int exchanges = RequestCount(sim) - requestsBefore;

  const QString path = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  const aq50::datafile::ReadResult file = aq50::datafile::ReadDataFile(path);
  if (!file.ok() || file.file.channels.empty() ||
      file.file.channels.front().RecordCount() != static_cast<size_t>(records)) {
    std::fprintf(stderr, "the data file does not hold the %d records\n", records);
    return 1;
  }

  const int size = records * kRecordBytes;
  const int transferExchanges = kHeaderExchanges + BlockCount(size);
  const double transferFloorMs = TransferFloorMs(size);
  // Every exchange besides the transfer is short: its floor is the pause.
  const double commandFloorMs = transferFloorMs + (exchanges - transferExchanges) * kPauseMs;
  std::printf("aq50ctl download, paced: %d records, %d data bytes, %d blocks, %d exchanges in all\n", records, size,
              BlockCount(size), exchanges);
  std::printf("  measured (whole command) %9.1f ms\n", measuredMs);
  std::printf("  command wire floor       %9.1f ms (the transfer and %d more exchanges)\n", commandFloorMs,
              exchanges - transferExchanges);
  std::printf("  ratio                    %9.4f (measured / command floor)\n", measuredMs / commandFloorMs);
  std::printf("  transfer wire floor      %9.1f ms\n", transferFloorMs);
  // The figure against its goal (at most 1.02) comes last.
  std::printf("  ratio                    %9.4f (measured / transfer floor)\n", measuredMs / transferFloorMs);
  return 0;
}
