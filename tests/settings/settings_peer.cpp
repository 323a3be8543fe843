// A second process on the settings store, standing in for the resident
// launcher: `settings_peer <config folder> read <section> <entry>` prints the
// integer, `settings_peer <config folder> write <section> <entry> <value>`
// stores it.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "settings_store.h"
#include "shell_test_env.h"

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  aq50::test::UseSettingsFolder(QString::fromLocal8Bit(argv[1]));
  QCoreApplication app(argc, argv);
  const QString command = QString::fromLocal8Bit(argv[2]);
  const QString section = QString::fromLocal8Bit(argv[3]);
  const QString entry = QString::fromLocal8Bit(argv[4]);
  if (command == QLatin1String("read")) {
    std::printf("%d\n", aq50::settings::GetInt(section, entry, -12345));
    return 0;
  }
  if (command == QLatin1String("write") && argc >= 6) {
    aq50::settings::WriteInt(section, entry, QString::fromLocal8Bit(argv[5]).toInt());
    return 0;
  }
  return 2;
}
