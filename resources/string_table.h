// The numbered texts of the main program and the resident launcher:
// id -> the exact text the user sees.
#pragma once

#include <QString>
#include <QStringList>
#include <type_traits>

namespace aq50::res {

// The text with this id; an empty string for an id the table does not hold.
QString Text(int id);
// True when the table holds the id.
bool HasText(int id);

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
