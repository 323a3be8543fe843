/*
 * Checks the file name pattern and save folder as they are read; setSaveFolder writes the path as
 * given.
 */
#include "download_prefs.h"

#include <QDir>

namespace aq50 {

qint32 DownloadPrefs::RepairFileNameRule(qint32 stored, int) {
  return stored >= 0 && stored < kFileNameRuleCount ? stored : kFileNameRule.fallback;
}

bool DownloadPrefs::SaveFolderFits(const QString& path) { return PathFitsBuffer(path) && !path.contains(QChar(u'\0')); }

QString DownloadPrefs::DefaultSaveFolder(const QString& id, const QString& dataFolder) {
  return dataFolder + QLatin1Char('/') + id;
}

QString DownloadPrefs::saveFolder(const QString& id, const QString& dataFolder) {
  const QString fallback = DefaultSaveFolder(id, dataFolder);
  QString stored = settings::GetString(QString::fromLatin1(kSaveFolderSection), id, fallback);
  // An entry that is present but empty comes back as empty text, not as the fallback.
  if (stored.isEmpty()) return fallback;
  if (QDir::isRelativePath(stored)) stored = QDir::cleanPath(dataFolder + QLatin1Char('/') + stored);
  // Checked after the join, because the data folder's bytes count towards the 259 too.
  return SaveFolderFits(stored) ? stored : fallback;
}

void DownloadPrefs::setSaveFolder(const QString& id, const QString& path) {
  settings::WriteString(QString::fromLatin1(kSaveFolderSection), id, path);
}

}  // namespace aq50
