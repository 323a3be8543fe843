// GraphTool: the graph viewer for the data files (.thc). See command_line.h
// for what it is started with.
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "command_line.h"
#include "graph_app.h"

int main(int argc, char* argv[]) {
  using aq50::graph::CommandLine;
  // The arguments are taken before Qt sees them: a file may be called
  // "-style" or "-platform", and Qt would take those as its own options.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QFile::decodeName(argv[i]);
  const CommandLine line = aq50::graph::ParseCommandLine(args);
  int qtArgc = 1;

  switch (line.mode) {
    case CommandLine::Mode::kUsage:
      std::fputs(aq50::graph::kUsageText, stderr);
      return 2;
    case CommandLine::Mode::kExportCsv: {
      QCoreApplication app(qtArgc, argv);
      return aq50::graph::ExportCsv(line.file, line.output);
    }
    case CommandLine::Mode::kExportPng: {
      QApplication app(qtArgc, argv);
      return aq50::graph::ExportPng(line.file, line.output);
    }
    case CommandLine::Mode::kWindow:
      break;
  }

  QApplication app(qtArgc, argv);
  QApplication::setApplicationName(QStringLiteral("GraphTool"));
  aq50::graph::GraphApp viewer;
  switch (viewer.StartUp(line.file)) {
    case aq50::graph::GraphApp::Start::kRunning:
      return QApplication::exec();
    case aq50::graph::GraphApp::Start::kHandedOver:
      return 0;
    case aq50::graph::GraphApp::Start::kFailed:
      return 1;
  }
  return 1;
}
