/*
 * Collects settings from a private file and then from the environment, whose values replace those
 * of the file. The file is opened, checked for type and permissions, and parsed line by line. The
 * first failure ends the read with nullopt, and the reason is written only when the caller passed
 * an error pointer.
 */
#include "secret_config.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

namespace aq50::cli {

QString SecretConfigPath(const QString& fileName) {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/aq50/") + fileName;
}

std::optional<SecretConfig> ReadSecretConfig(const QString& path, const QString& envPrefix,
                                             const QStringList& keys, QString* error) {
  SecretConfig config;
  QFile file(path);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      if (error) *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
      return std::nullopt;
    }
    // Judged on the file opened, so a file swapped in meanwhile is not read.
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0 || !S_ISREG(info.st_mode)) {
      if (error) *error = QStringLiteral("%1 is not a plain file").arg(path);
      return std::nullopt;
    }
    // One bit for the group or others is enough to refuse: 0640 leaves 0040 under this mask, while
    // 0600 leaves 0.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      if (error) {
        *error = QStringLiteral("%1 may be read or changed by other users; refused (chmod 600 %1)").arg(path);
      }
      return std::nullopt;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
      ++lineNumber;
      const QString line = QString::fromUtf8(file.readLine()).trimmed();
      if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
      // Only the first equals sign splits the line, so "token = a=b" gives the value "a=b"; a line
      // that starts with the sign has no key and is refused.
      const qsizetype equals = line.indexOf(QLatin1Char('='));
      const QString key = equals > 0 ? line.left(equals).trimmed() : QString();
      if (key.isEmpty()) {
        if (error) *error = QStringLiteral("%1, line %2: not \"key = value\"").arg(path).arg(lineNumber);
        return std::nullopt;
      }
      config.values.insert(key, line.mid(equals + 1).trimmed());
    }
  }
  for (const QString& key : keys) {
    const QString variable = envPrefix + key.toUpper();
    // A variable that is set but empty counts too, and replaces the file's value with an empty
    // one.
    if (qEnvironmentVariableIsSet(variable.toLocal8Bit().constData())) {
      config.values.insert(key, qEnvironmentVariable(variable.toLocal8Bit().constData()));
    }
  }
  return config;
}

}  // namespace aq50::cli
