// User names, passwords and tokens for the servers aq50ctl talks to. They
// never come from the command line (any user sees it in the process list)
// and are never printed: they come from a file of the user's own
// ($XDG_CONFIG_HOME/aq50/<name>, "key = value" lines, '#' comments) that no
// one else may read or write, or from the environment, which wins.
#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace aq50::cli {

struct SecretConfig {
  QMap<QString, QString> values;  // key -> value
  QString Value(const QString& key) const { return values.value(key); }
};

// $XDG_CONFIG_HOME/aq50/<fileName> (~/.config when the variable is unset).
QString SecretConfigPath(const QString& fileName);

// The file's keys (a missing file gives none), then each key of `keys` whose
// environment variable <envPrefix><KEY in upper case> is set, over it.
// nullopt, with the reason in error, for a file that the group or others may
// read or write, one that is not a plain file, or one that cannot be read or
// has a line that is not "key = value"; the reason never holds a value.
std::optional<SecretConfig> ReadSecretConfig(const QString& path, const QString& envPrefix,
                                             const QStringList& keys, QString* error);

}  // namespace aq50::cli
