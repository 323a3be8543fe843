// The numbered texts of the main program and the resident launcher:
// id -> the text the user sees, in the language the program runs in.
#pragma once

#include <QString>
#include <QStringList>
#include <type_traits>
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

// The pattern with its numbered placeholders (%1, %2, ... up to %99) filled
// from args in one pass: %1 takes args[0]. An argument is never read for
// placeholders itself, so a logger's name holding "%2" stays as it is. A
// placeholder without an argument, and a '%' not followed by a number, stay
// as written.
QString FormatText(const QString& pattern, const QStringList& args);

// The text with this id, its placeholders filled from args.
QString Format(int id, const QStringList& args);

// One argument as its text: numbers in plain decimal, as "%d" gives them.
inline QString ArgText(const QString& s) { return s; }
inline QString ArgText(const char* s) { return QString::fromUtf8(s); }
template <typename N>
  requires std::is_integral_v<N>
QString ArgText(N n) {
  return QString::number(n);
}

// The text with this id, filled from a list of arguments of mixed kinds:
// Format(kTextNameTooLong, 16, fieldName).
template <typename... Args>
QString Format(int id, const Args&... args) {
  return Format(id, QStringList{ArgText(args)...});
}

}  // namespace aq50::res
