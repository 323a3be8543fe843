/*
 * Parses an integer from the start of a text, stopping at the first character that does not fit.
 */
#include "setting_key.h"

#include <algorithm>
#include <limits>

namespace aq50::settings {

qint32 LeadingInteger(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && (text[i] == QLatin1Char(' ') || (text[i] >= QLatin1Char('\t') && text[i] <= QLatin1Char('\r'))))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  qint64 value = 0;
  // One above the largest qint32, so that -2147483648 survives the negation. Capping at each digit
  // also keeps long input from overflowing 64 bits; the final clamp turns +2147483648 into
  // 2147483647.
  constexpr qint64 kLimit = qint64{std::numeric_limits<qint32>::max()} + 1;
  for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
    value = std::min(kLimit, value * 10 + (text[i].unicode() - u'0'));
  if (negative) value = -value;
  return static_cast<qint32>(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                                std::numeric_limits<qint32>::max()));
}

}  // namespace aq50::settings
