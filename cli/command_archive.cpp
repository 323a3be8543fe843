// aq50ctl archive: each logger's records downloaded and merged into its
// archive, a folder of segment files named after the logger's ID.
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QDateTime>
#include <vector>

#include "KvAq50Com.h"
#include "archive_merge.h"
#include "commands.h"
#include "data_file_reader.h"
#include "download_session.h"
#include "influx_backfill.h"
#include "interrupt.h"
#include "output.h"
#include "settings_text.h"

namespace aq50::cli {
namespace {

// The filter that finds a logger's segments and the name given to a new one both use this suffix,
// so a segment written by one run is picked up by the next.
const QString kSegmentSuffix = QStringLiteral(".thc");

struct Fetched {
  uint32_t id = 0;
  QString name;  // the logger's name, printable: the series' name tag
  QString path;
  int32_t result = kDownloadTimedOut;
};

// The segment files of one logger's folder, read; a file that cannot be read
// is named and left alone.
struct Archive {
  // Runs parallel to paths: segments[i] was read from paths[i]. MergeDownload relies on it when it
  // turns the merge's segment index into the file to write.
  std::vector<datafile::DataFile> segments;
  QStringList paths;
};

Archive ReadArchive(uint32_t id, const QDir& folder) {
  Archive archive;
  const QStringList names =
      folder.entryList({QStringLiteral("*") + kSegmentSuffix}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    const QString path = folder.filePath(name);
    datafile::ReadResult read = datafile::ReadDataFile(path);
    // A file that was read but is not a segment has no error text of its own, so the note below
    // words that case itself.
    if (!read.ok() || !datafile::IsSegment(read.file)) {
      PrintLoggerNote(id, QStringLiteral("%1: left alone: %2")
                              .arg(path, read.ok() ? QStringLiteral("not one run of records") : read.errorText));
      continue;
    }
    // Both lists grow together and after the checks, so a skipped file leaves no hole that would
    // shift the indexes. The move is fine here because read is not used again.
    archive.segments.push_back(std::move(read.file));
    archive.paths.push_back(path);
  }
  return archive;
}

// A new segment's file: the logger's ID, the first record's time in UTC and
// the interval; never the logger's name, which may hold anything.
QString NewSegmentPath(const QDir& folder, const QString& idText, const datafile::DataFile& segment) {
  // The segment must have at least one channel, since front() on an empty list is undefined. The
  // first channel's start and interval stand for the whole segment in the name.
  const datafile::DataChannel& first = segment.channels.front();
  const QString stamp = QDateTime::fromSecsSinceEpoch(first.start.utcSeconds, QTimeZone::utc())
                            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  // A start of 0 seconds and an interval of 60 give the ID text followed by _19700101T000000Z_60s.
  const QString base = QStringLiteral("%1_%2_%3s").arg(idText, stamp).arg(first.interval);
  QString path = folder.filePath(base + kSegmentSuffix);
  // A taken name gets _2, then _3 and so on, until one is free. The file is not created here; the
  // logger's lock, held by MergeDownload, keeps another archive run from taking the name before
  // the write.
  for (int n = 2; QFileInfo::exists(path); ++n) path = folder.filePath(QStringLiteral("%1_%2%3").arg(base).arg(n).arg(kSegmentSuffix));
  return path;
}

// Sends the archive's records that the server does not hold yet. False on a
// failure, which has been reported; the archive itself stays as it is.
bool SendArchive(const Fetched& fetched, const QDir& folder, const InfluxTarget& target) {
  const Archive archive = ReadArchive(fetched.id, folder);
  const BackfillResult result = BackfillArchive(fetched.id, fetched.name, archive.segments, folder, target);
  if (!result.error.isEmpty()) PrintLoggerNote(fetched.id, result.error);
  PrintOut(QStringLiteral("%1: %2 points sent to %3\n")
               .arg(device::LoggerIdText(fetched.id))
               .arg(result.sent)
               .arg(target.ServerText()));
  return result.ok;
}

// Merges one logger's download into its archive, then sends it on to the
// target when there is one. False on a failure, which has been reported.
bool MergeDownload(const Fetched& fetched, const QDir& root, const std::optional<InfluxTarget>& target) {
  const QString idText = device::LoggerIdText(fetched.id);
  const QString folderPath = root.filePath(idText);
  if (!QDir().mkpath(folderPath)) {
    PrintLoggerNote(fetched.id, QStringLiteral("%1: the folder cannot be made").arg(folderPath));
    return false;
  }
  const QDir folder(folderPath);
  // One archive run at a time per logger (a timer and a hand-started run).
  QLockFile lock(folder.filePath(QStringLiteral(".lock")));
  if (!lock.tryLock(0)) {
    PrintLoggerNote(fetched.id, QStringLiteral("%1: another archive run is working on it").arg(folderPath));
    return false;
  }
  const datafile::ReadResult read = datafile::ReadDataFile(fetched.path);
  if (!read.ok() || !datafile::IsSegment(read.file)) {
    PrintLoggerNote(fetched.id, QStringLiteral("the downloaded file cannot be used: %1")
                                    .arg(read.ok() ? QStringLiteral("not one run of records") : read.errorText));
    return false;
  }
  const Archive archive = ReadArchive(fetched.id, folder);
  const datafile::ArchiveMerge merge = datafile::MergeIntoArchive(archive.segments, read.file);
  const QString path = merge.segment >= 0 ? archive.paths[merge.segment]
                                          : NewSegmentPath(folder, idText, merge.merged);
  if (merge.segment >= 0 && merge.newRecords == 0) {
    PrintOut(QStringLiteral("%1: no new records  %2\n").arg(idText, path));
  } else {
    QString error;
    if (!datafile::WriteSegmentFile(path, merge.merged, &error)) {
      PrintLoggerNote(fetched.id, QStringLiteral("%1; the archive is as it was").arg(error));
      return false;
    }
    PrintOut(QStringLiteral("%1: %2 new records  %3\n").arg(idText).arg(merge.newRecords).arg(path));
  }
  // Sent with the lock still held, so two runs never send the same batch.
  return !target || SendArchive(fetched, folder, *target);
}

}  // namespace

int RunArchive(Session& session, const ArchiveOptions& options) {
  if (options.all && !options.ids.empty()) {
    PrintError(QStringLiteral("give logger IDs or --all, not both"));
    return kExitUsage;
  }
  if (options.dir.empty()) {
    PrintError(QStringLiteral("--dir DIR names the archive folder"));
    return kExitUsage;
  }
  std::optional<InfluxTarget> target;
  if (options.influx.Given()) {
    QString error;
    int code = kExitUsage;
    target = MakeInfluxTarget(options.influx, &error, &code);
    if (!target) {
      PrintError(error);
      return code;
    }
  } else if (!options.influx.database.empty() || !options.influx.org.empty() || !options.influx.bucket.empty()) {
    PrintError(QStringLiteral("--db, --org and --bucket go with --influx URL"));
    return kExitUsage;
  }
  const QDir root(QFileInfo(QString::fromStdString(options.dir)).absoluteFilePath());
  if (!QDir().mkpath(root.path())) {
    PrintError(QStringLiteral("%1: the folder cannot be made").arg(root.path()));
    return kExitFailure;
  }

  session.FindLoggersToDownload();
  int status = kExitOk;
  const auto chosen = session.Choose(options.ids, options.all, status);
  if (!chosen) return status;

  // The downloads go to a folder of their own and are merged from there.
  QTemporaryDir staging;
  if (!staging.isValid()) {
    PrintError(QStringLiteral("no temporary folder can be made: %1").arg(staging.errorString()));
    return kExitFailure;
  }
  DeviceList& list = session.list();
  for (DeviceEntry& entry : list) entry.selected = 0;
  for (const size_t index : *chosen) list[index].selected = 1;

  DownloadSettings settings;
  settings.folderOverride = staging.path();
  settings.mode = kDownloadAll;
  settings.hoursText = QString::number(kMinDownloadHours);
  settings.nameWay = kNameWayDefault;
  settings.autoGraph = false;
  settings.rememberTerm = false;
  // The transfer's header says what the logger holds: no record count query.
  settings.askRecordCount = false;

  DownloadSession download(list, session.access());
  std::vector<Fetched> fetched;
  QObject::connect(&download, &DownloadSession::loggerStarted, &download,
                   [&fetched](int, int, const DeviceEntry& entry, const QString& path) {
                     fetched.push_back({entry.serial, Printable(entry.DeviceNameText()), path, kDownloadTimedOut});
                   });
  QObject::connect(&download, &DownloadSession::progress, &download, [&download](int, int, int, int) {
    if (InterruptGuard::Interrupted()) download.Cancel();
  });
  QObject::connect(&download, &DownloadSession::loggerFinished, &download,
                   [&fetched](const DeviceEntry&, int32_t result) {
                     if (!fetched.empty()) fetched.back().result = result;
                   });
  const InterruptGuard interrupt;
  const DownloadRunResult run = RunDownloadToEnd(download, settings);

  for (const Fetched& one : fetched) {
    if (InterruptGuard::Interrupted()) break;
    if (one.result == KVAQ50_ERR_NO_DATA) {
      PrintLoggerNote(one.id, QStringLiteral("the logger holds no recorded data; nothing to archive"));
      continue;
    }
    if (one.result <= 0) {
      PrintLoggerError(one.id, one.result);
      status = kExitFailure;
      continue;
    }
    if (!run.files.contains(one.path) || !MergeDownload(one, root, target)) status = kExitFailure;
  }
  if (run.end == DownloadEnd::Busy) {
    PrintError(QStringLiteral("another operation is communicating with the loggers"));
    status = kExitFailure;
  }
  if (InterruptGuard::Interrupted()) {
    PrintError(QStringLiteral("interrupted; the archive is as it was before the logger being merged"));
    return kExitInterrupted;
  }
  return status;
}

}  // namespace aq50::cli
