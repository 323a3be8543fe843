// Qt's own texts come in Japanese once its translations are installed: the
// buttons of the standard dialogs read as the rest of the windows do.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QDir>

#include "qt_translations.h"

namespace {

TEST(QtTranslations, StandardDialogTextsAreJapanese) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The package of Qt's translations is among the build's; without it the
  // programs would stay silently English, so its absence fails here.
  ASSERT_TRUE(QDir(folder).exists(QStringLiteral("qtbase_ja.qm"))) << folder.toStdString();
  ASSERT_TRUE(aq50::platform::InstallQtTranslations(*QCoreApplication::instance()));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("アドレス:"));
}

}  // namespace
