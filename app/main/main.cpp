// Aq50: the main program for the AQ-50 CO2 data loggers.
#include <QApplication>

#include "application.h"
#include "csettings_page2.h"
#include "download_commands.h"
#include "settings_store.h"

int main(int argc, char* argv[]) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(aq50::settings::kApplication);
  QApplication::setOrganizationName(aq50::settings::kCompany);
  aq50::ui::CAq5xApp app;
  aq50::ui::CSettingsPage2* downloadPage = nullptr;
  app.SetExtensions({
      .makeDownloadPage = [&downloadPage]() -> aq50::ui::SettingsPage* {
        downloadPage = new aq50::ui::CSettingsPage2;
        return downloadPage;
      },
      .makeRecordingPage = {},
      .wire = [&downloadPage](aq50::ui::CMainFrame& frame) { aq50::ui::WireDownload(frame, *downloadPage); },
  });
  if (!app.InitInstance()) return 0;
  const int rc = QApplication::exec();
  app.ExitInstance();
  return rc;
}
