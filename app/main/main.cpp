// Aq50: the main program for the AQ-50 CO2 data loggers.
#include <QApplication>

#include "adjustment_commands.h"
#include "app_core.h"
#include "application.h"
#include "device_settings_commands.h"
#include "download_tab.h"
#include "download_commands.h"
#include "main_window.h"
#include "monitor_commands.h"
#include "qt_user_interface.h"
#include "recording_commands.h"
#include "recording_tab.h"
#include "settings_store.h"

int main(int argc, char* argv[]) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(aq50::settings::kApplication);
  QApplication::setOrganizationName(aq50::settings::kCompany);
  // Messages open over the active window; the main window once it exists.
  aq50::ui::QtUserInterface screen;
  // The order of these objects matters: locals are destroyed in reverse, so app goes before core
  // and core before screen, and none outlives the object it was built on.
  aq50::AppCore core(screen);
  aq50::ui::Application app(core);
  // Both stay null until the make functions below run. They are captured by reference, so wire
  // sees the pages made by then; it dereferences both and must run after them.
  aq50::ui::DownloadTab* downloadPage = nullptr;
  aq50::ui::RecordingTab* recordingPage = nullptr;
  app.SetExtensions({
      .makeDownloadPage = [&downloadPage]() -> aq50::ui::TabPage* {
        downloadPage = new aq50::ui::DownloadTab;
        return downloadPage;
      },
      .makeRecordingPage = [&recordingPage]() -> aq50::ui::TabPage* {
        recordingPage = new aq50::ui::RecordingTab;
        return recordingPage;
      },
      .wire =
          [&downloadPage, &recordingPage](aq50::ui::MainWindow& frame) {
            aq50::ui::WireDownload(frame, *downloadPage);
            aq50::ui::WireRecording(frame, *recordingPage);
            aq50::ui::WireMonitor(frame);
            aq50::ui::WireDeviceSettings(frame);
            aq50::ui::WireAdjustment(frame);
          },
  });
  // A false result ends the program with exit code 0, without entering the event loop or calling
  // ExitInstance().
  if (!app.InitInstance()) return 0;
  screen.SetParent(app.mainFrame());
  // The code is held back so that ExitInstance() runs after the event loop ends but while app and
  // core still exist.
  const int rc = QApplication::exec();
  app.ExitInstance();
  return rc;
}
