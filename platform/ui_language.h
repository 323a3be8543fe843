// The language the windows speak: Japanese, the texts' own, or English from
// the catalogue beside the program. The user's locale picks one (Japanese for
// "ja", English otherwise) unless the application setting names one. An
// outside catalogue beside the program (the resource file) is looked up before
// the others, so it can override any text.
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>

namespace aq50::platform {

enum class UiLanguage { Japanese, English };

// The stored choices of the language setting.
inline constexpr int kLanguageFromLocale = 0;
inline constexpr int kLanguageJapanese = 1;
inline constexpr int kLanguageEnglish = 2;

// The language for a stored choice; an unknown choice follows the locale.
UiLanguage ChooseUiLanguage(int choice, const QLocale& locale = QLocale::system());

// The program's catalogue for a language, beside the program; empty for
// Japanese, which needs none.
QString CatalogueFileName(UiLanguage language);

// What InstallUiLanguage found.
struct InstalledLanguage {
  UiLanguage language = UiLanguage::Japanese;
  bool qtTexts = false;    // Qt's own translations (Japanese only; Qt speaks English)
  bool catalogue = false;  // the program's catalogue (English only)
  bool outside = false;    // the outside catalogue
};

// Installs, in this order, Qt's own translations for the language, the
// program's catalogue from the folder and the outside catalogue at
// outsideFile (when not empty and loadable). A later translator is asked
// first, so the outside one wins. The translators live as long as the
// application; a missing file is no error, the source text stays.
InstalledLanguage InstallUiLanguage(QCoreApplication& app, UiLanguage language, const QString& folder,
                                    const QString& outsideFile = QString());

}  // namespace aq50::platform
