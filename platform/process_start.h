// Starting another program of this system. Every program is installed in one
// folder, so a program finds its siblings beside itself.
#pragma once

#include <QString>
#include <QStringList>

namespace aq50::platform {

// Full path of the program `name` in this program's folder.
QString SiblingProgramPath(const QString& name);

// Starts the program `name` from this program's folder, detached, with that
// folder as its working folder. The arguments reach it exactly as given: no
// shell sees them. False when the program is missing, not executable or
// could not be started; *pid receives its process id otherwise.
bool StartSiblingProgram(const QString& name, const QStringList& args, qint64* pid = nullptr);

// Starts the program at `path` the same way, with its own folder as its
// working folder.
bool StartProgram(const QString& path, const QStringList& args, qint64* pid = nullptr);

}  // namespace aq50::platform
