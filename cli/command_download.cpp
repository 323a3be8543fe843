#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "KvAq50Com.h"
#include "commands.h"
#include "csv_export.h"
#include "data_file_reader.h"
#include "download_session.h"
#include "interrupt.h"
#include "output.h"
#include "progress_bar.h"
#include "settings_text.h"

namespace aq50::cli {
namespace {

// A transfer moves 1024-byte blocks of 6-byte records.
constexpr int kBlockBytes = 1024;
constexpr int kRecordBytes = 6;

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
  explicit RunFollower(DownloadSession& session) : session_(session) {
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
  }
  void Progress(int blocksDone, int blocksTotal, int recordsShown, int displayTotal) {
    (void)recordsShown;  // the download page's own count, 128 a block
    if (InterruptGuard::Interrupted()) session_.Cancel();
    const int received = static_cast<int>(int64_t{blocksDone} * kBlockBytes / kRecordBytes);
    bar_.Show(label_, blocksDone, blocksTotal,
              QStringLiteral("%1/%2 records").arg(std::min(received, displayTotal)).arg(displayTotal));
  }
  void LoggerFinished(const DeviceEntry& entry, int32_t result) {
    (void)entry;
    bar_.Clear();
    if (!outcomes.empty()) outcomes.back().result = result;
  }

  DownloadSession& session_;
  ProgressBar bar_;
  QString label_;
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

}  // namespace

int RunDownloadCommand(Session& session, const DownloadOptions& options) {
  if (options.all && !options.ids.empty()) {
    PrintError(QStringLiteral("give logger IDs or --all, not both"));
    return kExitUsage;
  }
  session.FindLoggers();
  int status = kExitOk;
  const auto chosen = session.Choose(options.ids, options.all, status);
  if (!chosen) return status;

  DownloadSettings settings;
  if (!options.out.empty()) {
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

  DownloadSession download(list, session.access());
  RunFollower follower(download);
  const InterruptGuard interrupt;
  const DownloadRunResult run = download.Run(settings);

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
      PrintLoggerNote(outcome.id, QStringLiteral("%1: the data file could not be written").arg(outcome.path));
      status = kExitFailure;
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
