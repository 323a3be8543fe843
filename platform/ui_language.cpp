/*
 * Resolves a stored choice or the locale to one of two languages and loads the translators for it,
 * recording each result in a flag of its own so that one missing file does not stop the rest.
 */
#include "ui_language.h"

#include <QDir>
#include <QTranslator>

#include "qt_translations.h"

namespace aq50::platform {

namespace {

bool InstallFile(QCoreApplication& app, const QString& path) {
  // The application is the parent and deletes the translator with itself; only one that failed to
  // load is deleted here.
  auto* translator = new QTranslator(&app);
  if (!translator->load(path)) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace

UiLanguage ChooseUiLanguage(int choice, const QLocale& locale) {
  if (choice == kLanguageJapanese) return UiLanguage::Japanese;
  if (choice == kLanguageEnglish) return UiLanguage::English;
  // The first language the user asks for decides ("ja", "ja-JP").
  const QStringList wanted = locale.uiLanguages();
  // Without a language list the locale's name decides, and a name such as ja_JP passes the same
  // prefix test.
  const QString first = wanted.isEmpty() ? locale.name() : wanted.first();
  return first.startsWith(QLatin1String("ja")) ? UiLanguage::Japanese : UiLanguage::English;
}

QString CatalogueFileName(UiLanguage language) {
  return language == UiLanguage::English ? QStringLiteral("aq50_en.qm") : QString();
}

InstalledLanguage InstallUiLanguage(QCoreApplication& app, UiLanguage language, const QString& folder,
                                    const QString& outsideFile) {
  InstalledLanguage installed;
  installed.language = language;
  if (language == UiLanguage::Japanese) installed.qtTexts = InstallQtTranslations(app);
  const QString catalogue = CatalogueFileName(language);
  if (!catalogue.isEmpty()) installed.catalogue = InstallFile(app, QDir(folder).filePath(catalogue));
  if (!outsideFile.isEmpty() && QFileInfo::exists(outsideFile)) installed.outside = InstallFile(app, outsideFile);
  return installed;
}

}  // namespace aq50::platform
