#include "command_line.h"

namespace aq50::graph {
namespace {

constexpr char kExportPng[] = "--export-png";
constexpr char kExportCsv[] = "--export-csv";

}  // namespace

CommandLine ParseCommandLine(const QStringList& args) {
  CommandLine line;
  if (args.isEmpty()) {
    line.mode = CommandLine::Mode::kWindow;
  } else if (args.size() == 1) {
    // An export option without its files is a mistake, not a file name.
    const QString& only = args.front();
    if (!only.isEmpty() && only != QLatin1String(kExportPng) && only != QLatin1String(kExportCsv)) {
      line.mode = CommandLine::Mode::kWindow;
      line.file = args.front();
    }
  } else if (args.size() == 3 && !args[1].isEmpty() && !args[2].isEmpty()) {
    if (args[0] == QLatin1String(kExportPng)) line.mode = CommandLine::Mode::kExportPng;
    if (args[0] == QLatin1String(kExportCsv)) line.mode = CommandLine::Mode::kExportCsv;
    if (line.mode != CommandLine::Mode::kUsage) {
      line.output = args[1];
      line.file = args[2];
    }
  }
  return line;
}

}  // namespace aq50::graph
