// The numbered texts of the main program and the resident launcher:
// id -> the text the user sees, in the language the program runs in.
#pragma once

#include <QString>
#include <vector>

namespace aq50::res {

// The translation context of the table's texts.
inline constexpr char kTranslationContext[] = "StringTable";

// The text with this id, through the installed translators; an empty string
// for an id the table does not hold.
QString Text(int id);
// The Japanese source text, whatever the language: for what leaves the
// program (the current-data exchange file, the logger) and keeps its bytes.
QString SourceText(int id);
// True when the table holds the id.
bool HasText(int id);

// One entry of the table, for the catalogue's checks.
struct TextEntry {
  int id;
  const char* source;
  const char* disambiguation;  // nullptr for a text that is never translated
};
std::vector<TextEntry> AllTexts();

}  // namespace aq50::res
