/*
 * Starts other programs detached from this one; the call by name checks the name, builds the
 * sibling path and hands over to the call by path.
 */
#include "process_start.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace aq50::platform {

QString SiblingProgramPath(const QString& name) {
  return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

bool StartSiblingProgram(const QString& name, const QStringList& args, qint64* pid) {
  // A slash could lead out of the program folder, as in "../x".
  if (name.isEmpty() || name.contains(QLatin1Char('/'))) return false;
  return StartProgram(SiblingProgramPath(name), args, pid);
}

bool StartProgram(const QString& path, const QStringList& args, qint64* pid) {
  const QFileInfo info(path);
  if (!info.isFile() || !info.isExecutable()) return false;
  return QProcess::startDetached(info.absoluteFilePath(), args, info.absolutePath(), pid);
}

}  // namespace aq50::platform
