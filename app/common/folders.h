// The program's folder, the folder for data files and the system's own files,
// and paths cut to the path buffer. Paths use '/'.
#pragma once

#include <QString>
#include <optional>

#include "path_limit.h"
#include "user_interface.h"

namespace aq50 {

// The path cut to the longest prefix whose file-system form fits kMaxPathBytes,
// never inside a character.
QString CutToPathBuffer(const QString& path);

// The folder of the running program.
QString ProgramFolder();
// The folder part of a program path: everything from the last '/' removed. The
// search runs from the end down to the third character; a path without a '/'
// there stays whole.
QString FolderOfProgramPath(const QString& programPath);
// The folder for data files, the adjustment log and the exchange files:
// <Documents>/Korvell Corp/Tavlo for Windows (kTextCompanyFolder and kTextApplicationFolder), each level
// made to exist. When the documents folder cannot be found or made, the
// program folder instead.
QString DefaultDataFolder();
// The same below the given documents folder; an empty one gives the program
// folder.
QString DefaultDataFolderIn(const QString& documentsFolder);
// The path DefaultDataFolder() gives, without making any folder: for what
// only reads or shows it.
QString DefaultDataFolderPath();
// True when the path is a folder already, otherwise whether creating that one
// folder succeeded (parents are not created).
bool EnsureFolder(const QString& path);

// The folder browser opened at initialPath; nullopt when cancelled. The
// chosen path is cut to kMaxPathBytes.
std::optional<QString> ChooseFolder(UserInterface& ui, const QString& initialPath);

}  // namespace aq50
