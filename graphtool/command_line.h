// GraphTool's command line:
//
//   GraphTool [FILE...]                    the window with the files, or the running one given them
//   GraphTool --export-png OUT.png [--daily-band | --heat-map] FILE
//                                          the chart of FILE (or a folder) as a PNG, no window ('-': stdout)
//   GraphTool --export-csv OUT.csv FILE    FILE as the project's CSV, no window ('-': stdout)
//   GraphTool --export-pdf OUT.pdf FILE... the report of the files on one A4 page, no window ('-': stdout)
//   GraphTool --help | --version
//
// A single argument is a file path, whatever its characters (the main
// program passes paths as they are), except an option of the tool's own.
// "--" ends the options: every argument after it is a file.
#pragma once

#include <QString>
#include <QStringList>

namespace aq50::graph {

struct CommandLine {
  enum class Mode { kWindow, kExportPng, kExportCsv, kUsage, kHelp, kVersion, kExportPdf };
  Mode mode = Mode::kUsage;
  QStringList files;  // the window's files (none for an empty window); the export's file(s)
  QString file;       // the first of files, empty when there is none
  QString output;     // the export's output file; "-" for stdout
  QString error;      // what is wrong, for kUsage
  // --export-png only: the chart drawn with the daily band, or the CO2 heat
  // map in place of the chart.
  bool dailyBand = false;
  bool heatMap = false;
};

// The arguments after the program name.
CommandLine ParseCommandLine(const QStringList& args);

// The text of --help.
QString HelpText();

// The output name that means stdout.
inline constexpr char kStdoutName[] = "-";

inline constexpr char kUsageText[] =
    "usage: GraphTool [FILE...]\n"
    "       GraphTool --export-png OUT.png [--daily-band | --heat-map] FILE\n"
    "       GraphTool --export-csv OUT.csv FILE\n"
    "       GraphTool --export-pdf OUT.pdf FILE...\n"
    "       GraphTool --help | --version\n";

}  // namespace aq50::graph
