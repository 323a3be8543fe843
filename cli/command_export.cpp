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
  if (toStdout && options.files.size() != 1) {
    PrintError(QStringLiteral("-o - takes exactly one data file"));
    return kExitUsage;
  }
  QString folder;
  if (!toStdout && !options.output.empty()) {
    folder = QString::fromStdString(options.output);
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
