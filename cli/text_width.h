// How many terminal columns a text takes: East Asian wide and fullwidth
// characters (kanji, kana, fullwidth forms) take two, combining marks and
// zero-width characters none, everything else one. A logger's name in
// Japanese must not push the columns of a table out of line.
#pragma once

#include <QString>

namespace aq50::cli {

// Columns of one code point on a terminal.
int CharWidth(char32_t c);
// Columns of a text.
int DisplayWidth(const QString& text);
// The text followed by blanks up to `columns` columns (as it is when wider).
QString PadToWidth(const QString& text, int columns);
// The text cut to at most `columns` columns, never in the middle of a wide
// character.
QString CutToWidth(const QString& text, int columns);

}  // namespace aq50::cli
