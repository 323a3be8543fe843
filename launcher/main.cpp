// Aq50Tsr: the resident launcher. It sits in the notification area and
// starts the main program, or brings it forward, when a logger is plugged in.
#include <QApplication>

#include "app_prefs.h"
#include "program_names.h"
#include "ui_language.h"
#include "resident_launcher.h"
#include "string_table.h"
#include "termination.h"
#include "text_ids.h"
#include "tray_launcher.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Aq50Tsr"));
  // The windows' language as the main program chooses it, with the same
  // outside catalogue over it.
  const QString folder = QCoreApplication::applicationDirPath();
  aq50::platform::InstallUiLanguage(app, aq50::platform::ChooseUiLanguage(aq50::AppPrefs::language()), folder,
                                    folder + QLatin1Char('/') + QLatin1String(aq50::platform::kResourceFileName));
  app.setApplicationDisplayName(aq50::res::Text(aq50::kTextTrayTooltip));
  // It has no main window: closing its last dialog must not end it.
  app.setQuitOnLastWindowClosed(false);
  aq50::platform::OnTerminationSignals([] { QCoreApplication::quit(); });

  aq50::launcher::ResidentLauncher core(aq50::launcher::InstalledMainProgram());
  // A second copy, or launching switched off: end at once, silently.
  if (core.Start() != aq50::launcher::ResidentLauncher::StartResult::Running) return 0;

  aq50::launcher::TrayLauncher tray(core);
  return app.exec();
}
