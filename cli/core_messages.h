// The main program's messages in the tool's own English. The core shows its
// messages (the string table's Japanese texts, meant for a message box)
// through the user-interface seam; with --verbose the tool prints them, and a
// command-line tool speaks one language whatever the locale.
#pragma once

#include <QString>

namespace aq50::cli {

// The English of a message the core showed: the string table's text it was
// made from, with the values it was given (a logger's name, an ID, a code).
// A message without an English text is named as such, never printed in
// Japanese.
QString EnglishCoreMessage(const QString& text);

}  // namespace aq50::cli
