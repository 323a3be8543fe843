// Kana, CJK ideographs, the full-width forms and the half-width katakana
// (among them the "ﾟ" of "ﾟC"): what only a Japanese font draws. The English
// window tests look for them.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace aq50::test {

inline bool HasJapanese(const QString& text) {
  static const QRegularExpression japanese(
      QStringLiteral("[\\x{3000}-\\x{30FF}\\x{3400}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
  return text.contains(japanese);
}

}  // namespace aq50::test
