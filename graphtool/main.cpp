// GraphTool: the graph viewer for the data files (.thc). See command_line.h
// for what it is started with.
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "command_line.h"
#include "graph_app.h"
#include "graph_export.h"
#include "graph_report.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char* argv[]) {
  using aq50::graph::CommandLine;
  // The arguments are taken before Qt sees them: a file may be called
  // "-style" or "-platform", and Qt would take those as its own options.
  // Help, version and wrong usage are answered here, before a running viewer
  // could be handed anything.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QFile::decodeName(argv[i]);
  const CommandLine line = aq50::graph::ParseCommandLine(args);
  int qtArgc = 1;

  switch (line.mode) {
    case CommandLine::Mode::kUsage:
      Print(stderr, QStringLiteral("GraphTool: %1\n").arg(line.error) + QLatin1String(aq50::graph::kUsageText));
      return 2;
    case CommandLine::Mode::kHelp:
      Print(stdout, aq50::graph::HelpText());
      return 0;
    case CommandLine::Mode::kVersion:
      Print(stdout, QStringLiteral("GraphTool %1\n").arg(QLatin1String(AQ50_VERSION)));
      return 0;
    case CommandLine::Mode::kExportCsv: {
      QCoreApplication app(qtArgc, argv);
      aq50::graph::InstallLanguage(app);
      return aq50::graph::ExportCsv(line.file, line.output);
    }
    case CommandLine::Mode::kExportPng: {
      // An export draws into an image and shows nothing: it needs no display,
      // and must not fail for the lack of one.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      QGuiApplication app(qtArgc, argv);
      aq50::graph::InstallLanguage(app);
      return aq50::graph::ExportPng(line.file, line.output, line.dailyBand, line.heatMap);
    }
    case CommandLine::Mode::kExportPdf: {
      // Drawn like the PNG, without a display.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      QGuiApplication app(qtArgc, argv);
      aq50::graph::InstallLanguage(app);
      return aq50::graph::ExportPdf(line.files, line.output);
    }
    case CommandLine::Mode::kWindow:
      break;
  }

  QApplication app(qtArgc, argv);
  QApplication::setApplicationName(QStringLiteral("GraphTool"));
  QApplication::setApplicationVersion(QStringLiteral(AQ50_VERSION));
  // The main program's language, before the first text is looked up.
  aq50::graph::InstallLanguage(app);
  aq50::graph::GraphApp viewer;
  switch (viewer.StartUp(line.files)) {
    case aq50::graph::GraphApp::Start::kRunning:
      return QApplication::exec();
    case aq50::graph::GraphApp::Start::kHandedOver:
      return 0;
    case aq50::graph::GraphApp::Start::kFailed:
      return 1;
  }
  return 1;
}
