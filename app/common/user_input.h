// Checks of names and numbers typed by the user, and multibyte-safe handling
// of Shift_JIS text. Text that goes to a logger or into the system's own files
// is Shift_JIS bytes (QByteArray) with lengths in bytes; a QByteArray here
// ends at its first NUL byte, if it has one, like the fixed fields it comes
// from.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace aq50 {

// True when the text holds none of the characters of kTextForbiddenChars (backslash,
// slash, colon, comma, semicolon, asterisk, question mark, double quote, <, >,
// bar, full stop, ampersand, number sign, blank). The backslash is allowed
// when allowBackslash is set; a colon at byte 1 (a drive letter) when
// allowDriveColon is set. A trail byte never matches.
bool CheckForbiddenChars(bool allowBackslash, bool allowDriveColon, const QByteArray& text);
bool CheckForbiddenChars(bool allowBackslash, bool allowDriveColon, const QString& text);
// State after the first n bytes: 0 at a character boundary, 1 after a lead
// byte, 2 after a trail byte; 0 when n is 0 or beyond the text.
int MultibyteStateAt(const QByteArray& text, qsizetype n);
// True when the text holds a double-byte character (half-width katakana are
// single bytes).
bool ContainsMultibyte(const QByteArray& text);
bool ContainsMultibyte(const QString& text);
// The text when it has at most n bytes; otherwise its first n bytes, or n - 1
// when byte n is the trail byte of a character, so no character is cut.
QByteArray TruncateMultibyte(const QByteArray& text, qsizetype n);

// ---------------------------------------------------------------------------
// Numbers typed by the user.

struct NumberText {
  bool ok = false;
  double value = 0.0;
  int digits = 0;
};
// Accepts an optionally signed decimal number with at most one full stop and
// blanks only before the number or after its last digit: "12", "-0.5", "+.5",
// ".5", " 3.25 ". Refuses "5.", "1 2", "- 5", "5-", "1.2.3", "--1" and "".
NumberText ParseNumberText(const QString& text);

}  // namespace aq50
