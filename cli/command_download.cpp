#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "KvAq50Com.h"
#include "commands.h"
#include "csv_export.h"
#include "data_file_reader.h"
#include "download_session.h"
#include "interrupt.h"
#include "output.h"
#include "parallel_download.h"
#include "progress_bar.h"
#include "settings_text.h"
#include "save_file.h"

namespace aq50::cli {
namespace {

// A transfer moves 1024-byte blocks of 6-byte records.
constexpr int kBlockBytes = 1024;
constexpr int kRecordBytes = 6;
constexpr char kStdout[] = "-";

// One logger of the run as the command reports it.
struct Outcome {
  uint32_t id = 0;
  QString path;
  int32_t result = kDownloadTimedOut;
};

// Follows the session's run: the progress bar on a terminal, the path and the
// result of each logger, and Ctrl-C turned into a cancel of the running
// transfer.
class RunFollower final {
 public:
  // report: progress as "@progress" lines on stdout for the process that
  // started this one, instead of the bar.
  RunFollower(DownloadSession& session, bool quiet, bool report)
      : session_(session), bar_(quiet || report), report_(report) {
    QObject::connect(&session, &DownloadSession::loggerStarted, &session,
                     [this](int number, int total, const DeviceEntry& entry, const QString& path) {
                       LoggerStarted(number, total, entry, path);
                     });
    QObject::connect(&session, &DownloadSession::progress, &session,
                     [this](int blocksDone, int blocksTotal, int recordsShown, int displayTotal) {
                       Progress(blocksDone, blocksTotal, recordsShown, displayTotal);
                     });
    QObject::connect(&session, &DownloadSession::loggerFinished, &session,
                     [this](const DeviceEntry& entry, int32_t result) { LoggerFinished(entry, result); });
  }

  std::vector<Outcome> outcomes;

 private:
  void LoggerStarted(int number, int total, const DeviceEntry& entry, const QString& path) {
    outcomes.push_back({entry.serial, path, kDownloadTimedOut});
    label_ = QStringLiteral("%1/%2 %3 %4")
                 .arg(number)
                 .arg(total)
                 .arg(device::LoggerIdText(entry.serial), Printable(entry.DeviceNameText()));
    bar_.Show(label_, 0, 0, QStringLiteral("waiting"));
    started_.start();
  }
  void Progress(int blocksDone, int blocksTotal, int recordsShown, int displayTotal) {
    if (InterruptGuard::Interrupted()) session_.Cancel();
    // While the transfer runs, recordsShown is the download page's own count
    // (128 a block) and the records are worked out from the blocks; its last
    // step gives the records received as both counts, and those are shown.
    const bool last = recordsShown == displayTotal;
    const int received = last ? displayTotal
                              : std::min(static_cast<int>(int64_t{blocksDone} * kBlockBytes / kRecordBytes), displayTotal);
    if (report_) {
      const QByteArray line = QByteArray(kProgressPrefix) + QByteArray::number(blocksDone) + ' ' +
                              QByteArray::number(blocksTotal) + ' ' + QByteArray::number(received) + ' ' +
                              QByteArray::number(displayTotal) + '\n';
      std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
      std::fflush(stdout);
      return;
    }
    QString detail = QStringLiteral("%1/%2 records").arg(received).arg(displayTotal);
    const QString rate =
        last ? QString() : ProgressBar::RateAndTimeLeft(received, displayTotal, static_cast<double>(started_.elapsed()) / 1000.0);
    if (!rate.isEmpty()) detail += QStringLiteral("  ") + rate;
    bar_.Show(label_, blocksDone, blocksTotal, detail);
  }
  void LoggerFinished(const DeviceEntry& entry, int32_t result) {
    (void)entry;
    bar_.Clear();
    if (!outcomes.empty()) outcomes.back().result = result;
  }

  DownloadSession& session_;
  ProgressBar bar_;
  bool report_;
  QString label_;
  QElapsedTimer started_;
};

// The CSV beside a written data file, read back from the file itself, so it
// holds exactly what the file holds.
bool WriteCsvBeside(const QString& dataFile, QString& csvPath, QString& error) {
  csvPath = datafile::CsvPathBeside(dataFile);
  const datafile::ReadResult read = datafile::ReadDataFile(dataFile);
  if (!read.ok()) {
    error = read.errorText;
    return false;
  }
  return datafile::WriteCsvFile(read.file, csvPath, &error);
}

// The downloaded file of -o put in its place (or, without a target, its CSV
// on stdout), each replaced whole or not at all.
bool Deliver(const Outcome& outcome, const QString& target, bool csv) {
  const datafile::ReadResult read = datafile::ReadDataFile(outcome.path);
  if (!read.ok()) {
    PrintLoggerNote(outcome.id, QStringLiteral("%1: %2").arg(outcome.path, read.errorText));
    return false;
  }
  QString error;
  if (target.isEmpty()) {
    QByteArray rows;
    if (!datafile::CsvFromDataFile(read.file, rows, &error)) {
      PrintLoggerNote(outcome.id, QStringLiteral("the CSV could not be made: %1").arg(error));
      return false;
    }
    WriteOut(rows);
    return true;
  }
  QFile downloaded(outcome.path);
  if (!downloaded.open(QIODevice::ReadOnly)) {
    PrintLoggerNote(outcome.id, QStringLiteral("%1: %2").arg(outcome.path, downloaded.errorString()));
    return false;
  }
  const QByteArray bytes = downloaded.readAll();
  if (bytes.size() != downloaded.size() || !SaveWhole(target, bytes, &error)) {
    PrintLoggerNote(outcome.id, QStringLiteral("%1: the data file could not be written: %2").arg(target, error));
    return false;
  }
  PrintOut(target + QLatin1Char('\n'));
  if (!csv) return true;
  const QString csvPath = datafile::CsvPathBeside(target);
  if (!datafile::WriteCsvFile(read.file, csvPath, &error)) {
    PrintLoggerNote(outcome.id, QStringLiteral("%1: the CSV could not be written: %2").arg(csvPath, error));
    return false;
  }
  PrintOut(csvPath + QLatin1Char('\n'));
  return true;
}

// Each chosen logger in a process of its own, all (or --jobs) at once.
int DownloadInWorkers(Session& session, const DownloadOptions& options, const std::vector<size_t>& chosen) {
  QString folder;
  if (!options.out.empty()) {
    folder = QFileInfo(QString::fromStdString(options.out)).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
      PrintError(QStringLiteral("%1: the folder cannot be made").arg(folder));
      return kExitFailure;
    }
  }
  std::vector<WorkerJob> jobs;
  const int total = static_cast<int>(chosen.size());
  for (const size_t index : chosen) {
    const DeviceEntry& entry = session.list()[index];
    WorkerJob job;
    job.id = entry.serial;
    job.label = QStringLiteral("%1/%2 %3 %4")
                    .arg(static_cast<int>(jobs.size()) + 1)
                    .arg(total)
                    .arg(device::LoggerIdText(entry.serial), Printable(entry.DeviceNameText()));
    if (options.verbose) job.arguments << QStringLiteral("-v");
    job.arguments << QStringLiteral("download") << device::LoggerIdText(entry.serial) << QStringLiteral("--worker-port")
                  << QString::number(session.PortOf(entry.serial));
    if (!folder.isEmpty()) job.arguments << QStringLiteral("--out-dir") << folder;
    if (options.hours > 0) job.arguments << QStringLiteral("--hours") << QString::number(options.hours);
    if (options.csv) job.arguments << QStringLiteral("--csv");
    jobs.push_back(job);
  }
  const InterruptGuard interrupt;
  return RunWorkers(jobs, options.jobs, session.quiet());
}

}  // namespace

DownloadRunResult RunDownloadToEnd(DownloadSession& download, const DownloadSettings& settings) {
  DownloadRunResult result;
  bool over = false;
  QEventLoop loop;
  const bool started = download.Start(settings, {}, [&](const DownloadRunResult& run) {
    result = run;
    over = true;
    loop.quit();
  });
  if (started && !over) loop.exec();
  return result;
}

int RunDownloadCommand(Session& session, const DownloadOptions& options) {
  if (options.all && !options.ids.empty()) {
    PrintError(QStringLiteral("give logger IDs or --all, not both"));
    return kExitUsage;
  }
  const bool toFile = !options.output.empty();
  const bool toStdout = options.output == kStdout;
  if (toFile && (options.all || options.ids.size() > 1)) {
    PrintError(QStringLiteral("-o names the file of one logger; for several, use --out-dir DIR"));
    return kExitUsage;
  }
  if (toFile && !options.out.empty()) {
    PrintError(QStringLiteral("-o and --out-dir: give one of them, not both"));
    return kExitUsage;
  }
  const QString target = toFile && !toStdout ? QFileInfo(QString::fromStdString(options.output)).absoluteFilePath()
                                             : QString();
  // Checked before the transfer: minutes of download must not end in a
  // refusal to write.
  if (!target.isEmpty()) {
    if (QFileInfo(target).isDir()) {
      PrintError(QStringLiteral("%1: is a folder; name the data file, or use --out-dir").arg(target));
      return kExitFailure;
    }
    if (QFileInfo::exists(target) && !options.force) {
      PrintError(QStringLiteral("%1: exists; use --force to replace it").arg(target));
      return kExitFailure;
    }
    if (options.csv && QFileInfo::exists(datafile::CsvPathBeside(target)) && !options.force) {
      PrintError(QStringLiteral("%1: exists; use --force to replace it").arg(datafile::CsvPathBeside(target)));
      return kExitFailure;
    }
  }

  session.FindLoggersToDownload(options.workerPort);
  int status = kExitOk;
  const auto chosen = session.Choose(options.ids, options.all, status);
  if (!chosen) return status;

  if (!toFile && options.workerPort == 0 && chosen->size() > 1 && options.jobs != 1) {
    return DownloadInWorkers(session, options, *chosen);
  }

  DownloadSettings settings;
  // -o: the run writes into a folder of its own, and the file is then put
  // where it was asked for (or its CSV on stdout).
  QTemporaryDir staging;
  if (toFile) {
    if (!staging.isValid()) {
      PrintError(QStringLiteral("no temporary folder can be made: %1").arg(staging.errorString()));
      return kExitFailure;
    }
    settings.folderOverride = staging.path();
  } else if (!options.out.empty()) {
    const QString folder = QFileInfo(QString::fromStdString(options.out)).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
      PrintError(QStringLiteral("%1: the folder cannot be made").arg(folder));
      return kExitFailure;
    }
    settings.folderOverride = folder;
  }

  DeviceList& list = session.list();
  for (DeviceEntry& entry : list) entry.selected = 0;
  for (const size_t index : *chosen) list[index].selected = 1;

  // The main program's rules, without what needs a person: files always get
  // their default names, the graph viewer is not started, and the download
  // page's remembered hours stay as they are.
  settings.mode = options.hours > 0 ? kDownloadLastHours : kDownloadAll;
  settings.hoursText = QString::number(options.hours > 0 ? options.hours : kMinDownloadHours);
  settings.nameWay = kNameWayDefault;
  settings.autoGraph = false;
  settings.rememberTerm = false;
  // The transfer's header says what the logger holds: no record count query.
  settings.askRecordCount = false;

  DownloadSession download(list, session.access());
  RunFollower follower(download, session.quiet(), options.workerPort > 0);
  const InterruptGuard interrupt;
  const DownloadRunResult run = RunDownloadToEnd(download, settings);

  for (const Outcome& outcome : follower.outcomes) {
    if (outcome.result == KVAQ50_ERR_NO_DATA) {
      PrintLoggerNote(outcome.id, QStringLiteral("the logger holds no recorded data; no file written"));
      continue;
    }
    if (outcome.result <= 0) {
      PrintLoggerError(outcome.id, outcome.result);
      status = kExitFailure;
      continue;
    }
    if (!run.files.contains(outcome.path)) {
      const QString reason = run.writeErrors.value(outcome.path);
      PrintLoggerNote(outcome.id, reason.isEmpty()
                                      ? QStringLiteral("%1: the data file could not be written").arg(outcome.path)
                                      : QStringLiteral("%1: the data file could not be written: %2")
                                            .arg(outcome.path, reason));
      status = kExitFailure;
      continue;
    }
    if (toFile) {
      if (!Deliver(outcome, toStdout ? QString() : target, options.csv)) status = kExitFailure;
      continue;
    }
    PrintOut(outcome.path + QLatin1Char('\n'));
    if (!options.csv) continue;
    QString csvPath;
    QString error;
    if (WriteCsvBeside(outcome.path, csvPath, error)) {
      PrintOut(csvPath + QLatin1Char('\n'));
    } else {
      PrintLoggerNote(outcome.id, QStringLiteral("%1: the CSV could not be written: %2").arg(csvPath, error));
      status = kExitFailure;
    }
  }
  if (run.end == DownloadEnd::Busy) {
    PrintError(QStringLiteral("another operation is communicating with the loggers"));
    status = kExitFailure;
  }
  if (InterruptGuard::Interrupted()) {
    PrintError(QStringLiteral("interrupted; the download was cancelled"));
    return kExitInterrupted;
  }
  return status;
}

}  // namespace aq50::cli
