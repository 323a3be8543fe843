// The window of GraphTool (see window_module.h): the single-instance start,
// the hand-over to a running viewer, and the window itself.
#include <QApplication>
#include <QFile>

#include "command_line.h"
#include "graph_app.h"
#include "window_module.h"

extern "C" Q_DECL_EXPORT int aq50_graph_window_main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QFile::decodeName(argv[i]);
  const aq50::graph::CommandLine line = aq50::graph::ParseCommandLine(args);
  // Qt reads none of the arguments: a file may be called "-style".
  int qtArgc = 1;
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
