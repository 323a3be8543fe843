// Private user folders for the shell tests and the settings peer program.
#pragma once

#include <QSettings>
#include <QString>
#include <QtGlobal>

namespace aq50::test {

// Points HOME (and with it the documents folder) and the settings store at
// folders below `root`. Call before anything opens the store.
inline void IsolateUserFolders(const QString& root) {
  const QString config = root + QStringLiteral("/config");
  qputenv("HOME", root.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
}

// Moves the settings store to `folder` (a fresh, empty store).
inline void UseSettingsFolder(const QString& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace aq50::test
