/*
 * Resolves a logger's save folder afresh on each read, falling back to one under the data folder.
 */
#include "download_prefs.h"

namespace aq50 {

bool DownloadPrefs::SaveFolderFits(const QString& path) { return PathFitsBuffer(path) && !path.contains(QChar(u'\0')); }

QString DownloadPrefs::DefaultSaveFolder(const QString& id, const QString& dataFolder) {
  return dataFolder + QLatin1Char('/') + id;
}

QString DownloadPrefs::saveFolder(const QString& id, const QString& dataFolder) {
  const QString fallback = DefaultSaveFolder(id, dataFolder);
  const QString stored = settings::GetString(QString::fromLatin1(kSaveFolderSection), id, fallback);
  return SaveFolderFits(stored) ? stored : fallback;
}

// The path is stored unchecked; one that fails SaveFolderFits stays in the store, but saveFolder
// returns the default in its place.
void DownloadPrefs::setSaveFolder(const QString& id, const QString& path) {
  settings::WriteString(QString::fromLatin1(kSaveFolderSection), id, path);
}

}  // namespace aq50
