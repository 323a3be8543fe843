// aq50ctl push: data files already on disk written to InfluxDB as the
// monitor's points, for history kept before the backfill was set up.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <limits>
#include <map>

#include "archive_merge.h"
#include "commands.h"
#include "influx_backfill.h"
#include "output.h"
#include "settings_text.h"
#include "text_codec.h"

namespace aq50::cli {
namespace {

constexpr int kIdDigits = 8;

// A name of 8 hexadecimal digits (an archive's folder, the start of a
// segment's file name) as a logger ID.
std::optional<uint32_t> IdOfName(const QString& name) {
  // Just the length is tested here; whether the eight characters form an ID is left to
  // ParseLoggerId.
  if (name.size() != kIdDigits) return std::nullopt;
  return ParseLoggerId(name.toStdString());
}

// The logger a file belongs to: --id, else its archive folder, else its
// segment file name ("ID_START_INTERVALs.thc").
std::optional<uint32_t> IdOfFile(const QFileInfo& file, const std::optional<uint32_t>& given) {
  if (given) return given;
  if (const auto id = IdOfName(file.dir().dirName())) return id;
  // "1A2B3C4D_START_60s.thc" loses its suffix and is cut at the first underscore, which leaves
  // "1A2B3C4D". A name without an underscore is tried whole.
  return IdOfName(file.completeBaseName().section(QLatin1Char('_'), 0, 0));
}

QStringList DataFilesOf(const QString& path) {
  const QFileInfo info(path);
  // A path that is not a folder is taken as it stands, whatever its suffix; the *.thc filter
  // applies to the folder walk alone.
  if (!info.isDir()) return {path};
  QStringList files;
  QDirIterator it(path, {QStringLiteral("*.thc")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  // The iterator promises no order. Sorting makes runs repeatable, which counts because a logger's
  // name comes from the first of its files that has one.
  files.sort();
  return files;
}

struct LoggerFiles {
  QString name;
  std::vector<datafile::DataFile> segments;
};

}  // namespace

int RunPush(const PushOptions& options) {
  std::optional<uint32_t> givenId;
  if (!options.id.empty()) {
    givenId = ParseLoggerId(options.id);
    if (!givenId) {
      PrintError(QStringLiteral("--id takes a logger ID of 8 hexadecimal digits"));
      return kExitUsage;
    }
  }
  QString error;
  int code = kExitUsage;
  const std::optional<InfluxTarget> target = MakeInfluxTarget(options.influx, &error, &code);
  if (!target) {
    PrintError(error);
    return code;
  }

  // From here on a bad path or file costs only itself: the status turns to failure, the loop goes
  // on, and the readable files are still sent.
  int status = kExitOk;
  std::map<uint32_t, LoggerFiles> loggers;
  for (const std::string& given : options.paths) {
    const QString path = QString::fromStdString(given);
    if (!QFileInfo::exists(path)) {
      PrintError(QStringLiteral("%1: no such file or folder").arg(path));
      status = kExitFailure;
      continue;
    }
    for (const QString& file : DataFilesOf(path)) {
      const std::optional<uint32_t> id = IdOfFile(QFileInfo(file), givenId);
      if (!id) {
        PrintError(QStringLiteral("%1: the logger is not known from its folder or name; give --id").arg(file));
        status = kExitFailure;
        continue;
      }
      datafile::ReadResult read = datafile::ReadDataFile(file);
      // The order of the tests matters: the file's contents are looked at after a good read, and
      // channels.front() below relies on the channel count checked here.
      if (!read.ok() || !datafile::IsSegment(read.file) || read.file.channels.size() < 3) {
        PrintError(QStringLiteral("%1: %2").arg(file, read.ok() ? QStringLiteral("not the three channels of one run of records")
                                                                : read.errorText));
        status = kExitFailure;
        continue;
      }
      LoggerFiles& logger = loggers[*id];
      // The first name found stays, so a later segment recorded under another name does not rename
      // the logger. With --name, every logger of the run gets that name.
      if (logger.name.isEmpty()) {
        logger.name = options.name.empty()
                          ? Printable(text::FromShiftJis(read.file.channels.front().machineName))
                          : Printable(QString::fromStdString(options.name));
      }
      logger.segments.push_back(std::move(read.file));
    }
  }
  for (const auto& [id, logger] : loggers) {
    const std::vector<TimedPoint> points =
        ArchivePoints(id, logger.name, logger.segments, std::numeric_limits<int64_t>::min());
    const SendOutcome sent = SendPoints(*target, points, {});
    // A failed send does not end the loop, and the count line below is printed either way, so an
    // error is followed by the number sent.
    if (!sent.error.isEmpty()) {
      PrintLoggerNote(id, sent.error);
      status = kExitFailure;
    }
    PrintOut(QStringLiteral("%1: %2 points sent to %3\n")
                 .arg(device::LoggerIdText(id))
                 .arg(sent.sent)
                 .arg(target->ServerText()));
  }
  return status;
}

}  // namespace aq50::cli
