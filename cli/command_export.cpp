/*
 * Converts data files to CSV, beside each file, into one folder, under one given name or to
 * stdout. Conflicting options are refused before any file is read, so a usage error leaves nothing
 * half converted. The loop then takes the files in turn: read and check, work out the destination,
 * write, print the path. A file that cannot be read or written is reported and the loop goes on,
 * while the status keeps the failure. A failed conversion meant for stdout ends the run at once.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "csv_export.h"
#include "data_file_reader.h"
#include "output.h"

namespace aq50::cli {
namespace {

constexpr char kStdout[] = "-";
constexpr char kStdin[] = "-";

// A data file read from stdin, with the same checks as one read from disk.
datafile::ReadResult ReadStdin() {
  QFile in;
  // QFile does not take ownership of the stdio handle here, so stdin stays open when the object
  // goes away. The later readAll() returns at end of input, with the whole data file in memory.
  if (!in.open(stdin, QIODevice::ReadOnly)) {
    datafile::ReadResult failed;
    failed.error = datafile::ReadError::kCannotOpen;
    failed.errorText = QStringLiteral("standard input cannot be read");
    return failed;
  }
  return datafile::ParseDataFile(in.readAll());
}

}  // namespace

int RunExport(const ExportOptions& options) {
  const bool toStdout = options.output == kStdout;
  // This holds for "-o -" as well: stdout then takes the CSV of exactly one data file.
  if (!options.output.empty() && options.files.size() != 1) {
    PrintError(QStringLiteral("-o names the CSV of one data file; for several, use --out-dir DIR"));
    return kExitUsage;
  }
  if (!options.output.empty() && !options.outDir.empty()) {
    PrintError(QStringLiteral("-o and --out-dir: give one of them, not both"));
    return kExitUsage;
  }
  // Standard input can be read to its end once; a second "-" would find nothing left.
  const auto stdins = std::count(options.files.begin(), options.files.end(), std::string(kStdin));
  if (stdins > 1) {
    PrintError(QStringLiteral("'-' (standard input) can be given once"));
    return kExitUsage;
  }
  if (stdins == 1 && !options.outDir.empty()) {
    PrintError(QStringLiteral("the data file on standard input has no name for --out-dir; use -o FILE or leave it out "
                              "for stdout"));
    return kExitUsage;
  }
  QString folder;
  if (!options.outDir.empty()) {
    folder = QString::fromStdString(options.outDir);
    if (!QDir().mkpath(folder)) {
      PrintError(QStringLiteral("%1: the folder cannot be made").arg(folder));
      return kExitFailure;
    }
  }

  int status = kExitOk;
  for (const std::string& name : options.files) {
    const bool fromStdin = name == kStdin;
    const QString path = fromStdin ? QStringLiteral("(standard input)") : QString::fromStdString(name);
    const datafile::ReadResult read = fromStdin ? ReadStdin() : datafile::ReadDataFile(path);
    if (!read.ok()) {
      PrintError(QStringLiteral("%1: %2").arg(path, read.errorText));
      status = kExitFailure;
      continue;
    }
    QString error;
    // Standard input has no name to put a CSV beside: stdout, unless -o names a file.
    if (toStdout || (fromStdin && options.output.empty())) {
      QByteArray csv;
      if (!datafile::CsvFromDataFile(read.file, csv, &error)) {
        PrintError(QStringLiteral("%1: %2").arg(path, error));
        return kExitFailure;
      }
      WriteOut(csv);
      continue;
    }
    // The destination is settled in three steps, the later ones overriding: beside the data file,
    // the same file name in --out-dir, then the -o name as given. Standard input gets this far
    // only with -o FILE, so the path made from its display text is always replaced.
    QString csvPath = datafile::CsvPathBeside(path);
    if (!folder.isEmpty()) csvPath = QDir(folder).filePath(QFileInfo(csvPath).fileName());
    if (!options.output.empty()) csvPath = QString::fromStdString(options.output);
    // An existing CSV is someone's work: it is replaced only when asked to.
    if (QFileInfo(csvPath).isDir()) {
      PrintError(QStringLiteral("%1: is a folder; name the CSV file, or use --out-dir").arg(csvPath));
      status = kExitFailure;
      continue;
    }
    // Folders are sorted out first because exists() is true for them too, and the --force advice
    // would be wrong there. If two inputs give the same CSV name in --out-dir, the second is
    // refused here, or with --force replaces the first.
    if (QFileInfo::exists(csvPath) && !options.force) {
      PrintError(QStringLiteral("%1: exists; use --force to replace it").arg(csvPath));
      status = kExitFailure;
      continue;
    }
    if (!datafile::WriteCsvFile(read.file, csvPath, &error)) {
      PrintError(QStringLiteral("%1: %2").arg(csvPath, error));
      status = kExitFailure;
      continue;
    }
    PrintOut(csvPath + QLatin1Char('\n'));
  }
  return status;
}

}  // namespace aq50::cli
