// GraphTool: the graph viewer for the data files (.thc). See command_line.h
// for what it is started with.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <cstdio>

#include "command_line.h"
#include "graph_export.h"
#include "graph_report.h"
#include "window_module.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

// Where the window's module may be: the package's private library folder
// as seen from the program's real folder, and the library folder of the
// build tree.
QStringList WindowModuleFolders(const char* argv0) {
  QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (program.isEmpty()) program = QFileInfo(QFile::decodeName(argv0)).canonicalFilePath();
  const QString folder = QFileInfo(program).absolutePath();
  return {folder + QStringLiteral("/" AQ50_WINDOW_MODULE_DIR), folder + QStringLiteral("/" AQ50_BUILD_MODULE_DIR)};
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

  // The window is in a module of its own, loaded only now.
  QString why;
  for (const QString& folder : WindowModuleFolders(argv[0])) {
    QLibrary module(folder + QStringLiteral("/GraphToolWindow"));
    auto* run = reinterpret_cast<Aq50GraphWindowMain>(module.resolve(AQ50_GRAPH_WINDOW_ENTRY));
    if (run != nullptr) return run(argc, argv);
    if (why.isEmpty()) why = module.errorString();
  }
  Print(stderr, QStringLiteral("GraphTool: the window cannot be shown: %1\n").arg(why));
  return 1;
}
