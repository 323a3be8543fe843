/*
 * Loads Qt's own Japanese texts into a translator and installs it on the application.
 */
#include "qt_translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace aq50::platform {

bool InstallQtTranslations(QCoreApplication& app) {
  // The windows are Japanese whatever the desktop's language.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // The application owns the translator, so an empty one would otherwise stay until exit.
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace aq50::platform
