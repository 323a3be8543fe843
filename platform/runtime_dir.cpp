#include "runtime_dir.h"

#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace aq50::platform {

QString UserIdText() { return QString::number(::getuid()); }

QString RuntimeDir() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!dir.isEmpty() && QDir(dir).exists()) return dir;
  return PrivateTempRuntimeDir();
}

QString PrivateTempRuntimeDir() {
  const QString dir = QDir::tempPath() + QStringLiteral("/aq50-") + UserIdText();
  const QByteArray native = QFile::encodeName(dir);
  if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST) return {};
  // A folder of that name owned by someone else must not be used: another
  // user could then hold our locks or answer for our windows.
  struct stat st{};
  if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  return dir;
}

QString RuntimeFileName(const QString& name, const QString& suffix) {
  QString safe = name;
  safe.replace(QLatin1Char('/'), QLatin1Char('_'));
  if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")) safe.prepend(QLatin1Char('_'));
  const QString dir = RuntimeDir();
  if (dir.isEmpty()) return {};
  return dir + QLatin1Char('/') + safe + suffix;
}

}  // namespace aq50::platform
