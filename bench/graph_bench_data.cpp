// The data of the graph viewer's figures, written where you want them:
//
//   graph_bench_data --year OUT.thc [--csv OUT.csv]   a year at one-minute intervals
//   graph_bench_data --archive DIR                    the same year as an archive folder (DIR/<ID>/)
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "csv_export.h"
#include "graph_year_data.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString year, csv, archive;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--year")) year = QString::fromLocal8Bit(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--csv")) csv = QString::fromLocal8Bit(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--archive")) archive = QString::fromLocal8Bit(argv[i + 1]);
  }
  if (year.isEmpty() && archive.isEmpty()) {
    std::fprintf(stderr, "usage: graph_bench_data --year OUT.thc [--csv OUT.csv] | --archive DIR\n");
    return 2;
  }
  QString error;
  if (!year.isEmpty()) {
    if (!aq50::bench::WriteYearFile(year, &error)) {
      std::fprintf(stderr, "graph_bench_data: %s\n", qPrintable(error));
      return 1;
    }
    if (!csv.isEmpty()) {
      const aq50::datafile::ReadResult read = aq50::datafile::ReadDataFile(year);
      if (!read.ok() || !aq50::datafile::WriteCsvFile(read.file, csv, &error)) {
        std::fprintf(stderr, "graph_bench_data: the CSV cannot be written %s\n", qPrintable(error));
        return 1;
      }
    }
  }
  if (!archive.isEmpty()) {
    const QString folder = aq50::bench::WriteArchiveFolder(archive, &error);
    if (folder.isEmpty()) {
      std::fprintf(stderr, "graph_bench_data: %s\n", qPrintable(error));
      return 1;
    }
    std::printf("%s\n", qPrintable(folder));
  }
  return 0;
}
