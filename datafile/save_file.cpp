#include "save_file.h"

#include <QFile>
#include <QFileInfo>

namespace aq50 {

bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error) {
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) {
    if (info.isDir()) {
      if (error) *error = QStringLiteral("%1 is a folder").arg(path);
      return false;
    }
    // A device or a pipe: written as it is; renaming a file over it would
    // replace the device itself.
    QFile target(path);
    const bool ok = target.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && target.write(bytes) == bytes.size();
    if (!ok && error) *error = target.errorString();
    return ok;
  }
  // Through a link, the file it leads to is replaced and the link stays.
  const QString real = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
  QSaveFile file(real);
  const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && CommitWhole(file);
  if (!ok && error) *error = file.errorString();
  return ok;
}

}  // namespace aq50
