#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "commands.h"
#include "csv_export.h"
#include "data_file_reader.h"
#include "output.h"

namespace aq50::cli {
namespace {

constexpr char kStdout[] = "-";

}  // namespace

int RunExport(const ExportOptions& options) {
  const bool toStdout = options.output == kStdout;
  if (!options.output.empty() && options.files.size() != 1) {
    PrintError(QStringLiteral("-o names the CSV of one data file; for several, use --out-dir DIR"));
    return kExitUsage;
  }
  if (!options.output.empty() && !options.outDir.empty()) {
    PrintError(QStringLiteral("-o and --out-dir: give one of them, not both"));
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
    const QString path = QString::fromStdString(name);
    const datafile::ReadResult read = datafile::ReadDataFile(path);
    if (!read.ok()) {
      PrintError(QStringLiteral("%1: %2").arg(path, read.errorText));
      status = kExitFailure;
      continue;
    }
    QString error;
    if (toStdout) {
      QByteArray csv;
      if (!datafile::CsvFromDataFile(read.file, csv, &error)) {
        PrintError(QStringLiteral("%1: %2").arg(path, error));
        return kExitFailure;
      }
      std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout);
      std::fflush(stdout);
      continue;
    }
    QString csvPath = datafile::CsvPathBeside(path);
    if (!folder.isEmpty()) csvPath = QDir(folder).filePath(QFileInfo(csvPath).fileName());
    if (!options.output.empty()) csvPath = QString::fromStdString(options.output);
    // An existing CSV is someone's work: it is replaced only when asked to.
    if (QFileInfo(csvPath).isDir()) {
      PrintError(QStringLiteral("%1: is a folder; name the CSV file, or use --out-dir").arg(csvPath));
      status = kExitFailure;
      continue;
    }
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
