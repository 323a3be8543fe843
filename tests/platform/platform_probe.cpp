// Started by the platform tests as a second process:
//   lock <name>       try the single-instance lock; exit 0 when taken, 1 when busy
//   hold <name>       take the lock, print "locked", keep it until stdin closes
//   flag-set <name>   set the named flag
//   record <args...>  write the arguments and working folder as JSON to the
//                     file named by AQ50_PROBE_MARKER
//   start-sibling <name> <args...>
//                     start the program <name> beside this one with the
//                     arguments; exit 0 when it started, 4 when not
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

#include "named_flag.h"
#include "process_start.h"
#include "single_instance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) return 2;
  const QString& mode = args.front();
  if ((mode == QLatin1String("lock") || mode == QLatin1String("hold")) && args.size() == 2) {
    aq50::platform::SingleInstanceLock lock;
    if (!lock.TryLock(args.at(1))) return 1;
    if (mode == QLatin1String("hold")) {
      std::fputs("locked\n", stdout);
      std::fflush(stdout);
      while (std::fgetc(stdin) != EOF) {
      }
    }
    return 0;
  }
  if (mode == QLatin1String("flag-set") && args.size() == 2) {
    aq50::platform::NamedFlag(args.at(1)).Set();
    return 0;
  }
  if (mode == QLatin1String("start-sibling") && args.size() >= 2)
    return aq50::platform::StartSiblingProgram(args.at(1), args.mid(2)) ? 0 : 4;
  if (mode == QLatin1String("record")) {
    QJsonObject record;
    record.insert(QStringLiteral("args"), QJsonArray::fromStringList(args));
    record.insert(QStringLiteral("cwd"), QDir::currentPath());
    QSaveFile marker(qEnvironmentVariable("AQ50_PROBE_MARKER"));
    if (!marker.open(QIODevice::WriteOnly)) return 3;
    marker.write(QJsonDocument(record).toJson());
    return marker.commit() ? 0 : 3;
  }
  return 2;
}
