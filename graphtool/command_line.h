// GraphTool's command line:
//
//   GraphTool                              the window, or the running one brought to the front
//   GraphTool FILE                         FILE opened in the window (the running one if there is one)
//   GraphTool --export-png OUT.png FILE    the chart of FILE as a PNG, no window
//   GraphTool --export-csv OUT.csv FILE    FILE as the project's CSV, no window
//
// A single argument is a file path, whatever its characters (the main
// program passes paths as they are), except an export option alone.
#pragma once

#include <QString>
#include <QStringList>

namespace aq50::graph {

struct CommandLine {
  enum class Mode { kWindow, kExportPng, kExportCsv, kUsage };
  Mode mode = Mode::kUsage;
  QString file;    // empty for the window without a file
  QString output;  // the export's output file
};

// The arguments after the program name.
CommandLine ParseCommandLine(const QStringList& args);

inline constexpr char kUsageText[] =
    "usage: GraphTool [FILE]\n"
    "       GraphTool --export-png OUT.png FILE\n"
    "       GraphTool --export-csv OUT.csv FILE\n";

}  // namespace aq50::graph
