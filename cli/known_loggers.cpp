#include "known_loggers.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "device_access.h"
#include "settings_text.h"
#include "text_codec.h"

namespace aq50::cli {

QString KnownLoggersPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/aq50ctl/loggers");
}

void RememberLoggers(const std::vector<IdentifiedPort>& ports) {
  QString text;
  for (const IdentifiedPort& port : ports) {
    // A logger another run works on was not asked, but its claim named it.
    if (port.leftAlone && port.heldId) {
      text += device::LoggerIdText(*port.heldId) + QLatin1Char('\t') + port.name + QStringLiteral("\t\n");
      continue;
    }
    if (!port.IsOurs()) continue;
    // A name is one field of one line.
    QString name = Printable(text::FromShiftJis(QByteArray(port.scan.name.data())));
    name.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text += device::LoggerIdText(port.id) + QLatin1Char('\t') + port.name + QLatin1Char('\t') + name + QLatin1Char('\n');
  }
  const QString path = KnownLoggersPath();
  if (!QDir().mkpath(QFileInfo(path).path())) return;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(text.toUtf8());
  file.commit();
}

}  // namespace aq50::cli
