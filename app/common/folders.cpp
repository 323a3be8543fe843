/*
 * Finds the program's folder and the folder for data files, and cuts paths to a limit counted in
 * bytes. The data folder lies two levels below the documents location, with the program folder as
 * fallback. One path makes the levels and another only composes the name, so the two must be
 * changed together.
 */
#include "folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "string_table.h"
#include "text_ids.h"

namespace aq50 {

namespace {

constexpr qsizetype kFolderSearchStop = 2;  // the search for '/' ends at the third character

}  // namespace

QString CutToPathBuffer(const QString& path) {
  qsizetype bytes = 0;
  qsizetype i = 0;
  while (i < path.size()) {
    // A surrogate pair is measured and kept as one unit, because half a pair has no valid encoded
    // form.
    const qsizetype len = (path[i].isHighSurrogate() && i + 1 < path.size()) ? 2 : 1;
    bytes += QFile::encodeName(path.mid(i, len)).size();
    if (bytes > kMaxPathBytes) break;
    i += len;
  }
  return path.left(i);
}

QString ProgramFolder() {
  // Qt knows the program's path only once the application object exists; before that the Linux
  // link to the running executable answers.
  const QString program = QCoreApplication::instance() != nullptr
                              ? QCoreApplication::applicationFilePath()
                              : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return FolderOfProgramPath(program);
}

QString FolderOfProgramPath(const QString& programPath) {
  // "/a/prog" gives "/a", but "/prog" has its only slash before the stop and comes back whole.
  for (qsizetype i = programPath.size() - 1; i >= kFolderSearchStop; --i)
    if (programPath[i] == QLatin1Char('/')) return programPath.left(i);
  return programPath;
}

QString DefaultDataFolder() {
  return DefaultDataFolderIn(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString DefaultDataFolderIn(const QString& documentsFolder) {
  if (documentsFolder.isEmpty() || !QDir().mkpath(documentsFolder)) return ProgramFolder();
  QString folder = documentsFolder + QLatin1Char('/') + res::Text(kTextCompanyFolder);
  // EnsureFolder makes a single level, so the outer folder has to come before the inner one.
  EnsureFolder(folder);
  folder += QLatin1Char('/') + res::Text(kTextApplicationFolder);
  EnsureFolder(folder);
  return folder;
}

QString DefaultDataFolderPath() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) return ProgramFolder();
  return documents + QLatin1Char('/') + res::Text(kTextCompanyFolder) + QLatin1Char('/') +
         res::Text(kTextApplicationFolder);
}

bool EnsureFolder(const QString& path) {
  if (QFileInfo(path).isDir()) return true;
  return !path.isEmpty() && QDir().mkdir(path);
}
std::optional<QString> ChooseFolder(UserInterface& ui, const QString& initialPath) {
  const std::optional<QString> chosen = ui.ChooseFolder(initialPath);
  if (!chosen) return std::nullopt;
  return CutToPathBuffer(*chosen);
}

}  // namespace aq50
