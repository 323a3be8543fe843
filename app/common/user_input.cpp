/*
 * Checks typed names, shortens Shift_JIS text and parses typed numbers. The byte-based functions
 * look only at the bytes CString leaves, and the QString overloads convert to Shift_JIS and pass
 * on to them, so one set of rules serves both. A byte search must begin at a character boundary,
 * because a trail byte is known only by the lead byte before it. ParseNumberText stands apart and
 * works on the QString itself.
 */
#include "user_input.h"

#include <charconv>

#include "aq50/shift_jis.h"
#include "string_table.h"
#include "text_codec.h"
#include "text_ids.h"

namespace aq50 {

namespace {

// The bytes of a C string kept in a byte array: up to the first NUL.
QByteArrayView CString(const QByteArray& text) {
  const qsizetype nul = text.indexOf('\0');
  return nul >= 0 ? QByteArrayView(text).first(nul) : QByteArrayView(text);
}

bool IsLead(QByteArrayView text, qsizetype i) { return sjis::IsLeadByte(static_cast<uint8_t>(text[i])); }

// The first index at or after `from` where the single-byte character c stands,
// stepping over double-byte characters so that a trail byte never matches; -1
// when there is none.
qsizetype FindSingleByte(QByteArrayView text, char c, qsizetype from) {
  // The second byte of a Shift_JIS character can equal an ASCII one: 0x83 0x5C is a single
  // katakana, and without the jump over its 0x5C a name holding it would be refused for a
  // backslash.
  for (qsizetype i = from; i < text.size(); ++i) {
    if (IsLead(text, i)) {
      ++i;
      continue;
    }
    if (text[i] == c) return i;
  }
  return -1;
}

}  // namespace

bool CheckForbiddenChars(bool allowBackslash, bool allowDriveColon, const QByteArray& text) {
  const QByteArrayView view = CString(text);
  const QByteArray forbidden = text::ToShiftJis(res::Text(kTextForbiddenChars));
  constexpr qsizetype kDriveColonIndex = 1;
  // The backslash must stay the first character of the string table's text, since allowing it
  // means starting at index 1.
  for (qsizetype k = allowBackslash ? 1 : 0; k < forbidden.size(); ++k) {
    const char c = forbidden[k];
    qsizetype hit = FindSingleByte(view, c, 0);
    // Only the colon at byte 1 is forgiven, so the search goes on behind it: "C:a" passes, "C:a:b"
    // is hit again at byte 3 and refused.
    if (c == ':' && allowDriveColon && hit == kDriveColonIndex) hit = FindSingleByte(view, c, kDriveColonIndex + 1);
    if (hit >= 0) return false;
  }
  return true;
}

bool CheckForbiddenChars(bool allowBackslash, bool allowDriveColon, const QString& text) {
  return CheckForbiddenChars(allowBackslash, allowDriveColon, text::ToShiftJis(text));
}

int MultibyteStateAt(const QByteArray& text, qsizetype n) {
  if (n <= 0) return 0;
  return static_cast<int>(sjis::StateAt(text::ByteView(CString(text)), static_cast<size_t>(n)));
}

bool ContainsMultibyte(const QByteArray& text) { return sjis::ContainsMultibyte(text::ByteView(CString(text))); }

bool ContainsMultibyte(const QString& text) { return ContainsMultibyte(text::ToShiftJis(text)); }

QByteArray TruncateMultibyte(const QByteArray& text, qsizetype n) {
  const QByteArrayView view = CString(text);
  if (n <= 0) return view.isEmpty() ? view.toByteArray() : QByteArray();
  return view.first(static_cast<qsizetype>(sjis::FittingLength(text::ByteView(view), static_cast<size_t>(n))))
      .toByteArray();
}

// One pass records counts and positions, the checks after it compare the positions, and only a
// text that passes them is converted. digits counts zeros too: "-0.50" gives 3.
NumberText ParseNumberText(const QString& text) {
  constexpr qsizetype kNone = -1;
  qsizetype inSet = 0;
  int digits = 0;
  qsizetype firstDigit = kNone;
  qsizetype lastDigit = kNone;
  int signs = 0;
  qsizetype lastSign = kNone;
  int stops = 0;
  qsizetype lastStop = kNone;
  qsizetype firstBlankAfterDigit = kNone;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      ++digits;
      if (firstDigit == kNone) firstDigit = i;
      lastDigit = i;
    } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
      ++signs;
      lastSign = i;
    } else if (c == QLatin1Char('.')) {
      ++stops;
      lastStop = i;
    } else if (c == QLatin1Char(' ')) {
      if (firstDigit != kNone && firstBlankAfterDigit == kNone) firstBlankAfterDigit = i;
    } else {
      continue;
    }
    ++inSet;
  }
  const NumberText invalid;
  if (inSet != text.size() || digits == 0) return invalid;
  // "1 2" has its blank at 1 and its last digit at 2 and is refused; "12 " has them at 2 and 1 and
  // passes.
  if (firstBlankAfterDigit != kNone && firstBlankAfterDigit < lastDigit) return invalid;
  if (signs > 1) return invalid;
  if (signs == 1) {
    const bool beforeDigit = lastSign == firstDigit - 1;
    const bool beforeStop = stops == 1 && lastSign + 1 == lastStop && lastStop == firstDigit - 1;
    if (!beforeDigit && !beforeStop) return invalid;
  }
  if (stops > 1) return invalid;
  if (stops == 1) {
    const bool inside = firstDigit < lastStop && lastStop < lastDigit;
    const bool leading = lastStop == firstDigit - 1;
    if (!inside && !leading) return invalid;
  }
  // The rules above leave blanks only at either end and at most one sign in
  // front, which from_chars does not take; the rest converts as it stands.
  QByteArray number = text.trimmed().toLatin1();
  if (number.startsWith('+')) number.remove(0, 1);
  NumberText result;
  const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), result.value);
  // A number too large for a double is an error here, and the end test demands that the whole text
  // was used.
  if (error != std::errc() || end != number.constData() + number.size()) return invalid;
  result.ok = true;
  result.digits = digits;
  return result;
}

}  // namespace aq50
