// Aq50: the main program for the AQ-50 CO2 data loggers.
#include <QApplication>

#include "application.h"

int main(int argc, char* argv[]) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName("Tavlo for Windows");
  QApplication::setOrganizationName("KORVELL CORPORATION");
  aq50::ui::CAq5xApp app;
  if (!app.InitInstance()) return 0;
  const int rc = QApplication::exec();
  app.ExitInstance();
  return rc;
}
