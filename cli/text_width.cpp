#include "text_width.h"

#include <QChar>
#include <QList>
#include <array>
#include <utility>

namespace aq50::cli {
namespace {

// The wide (W) and fullwidth (F) ranges of Unicode's East Asian Width that a
// logger name or a file name can hold; ambiguous characters count as narrow,
// as terminals outside East Asian locales draw them.
constexpr std::array<std::pair<char32_t, char32_t>, 17> kWideRanges = {{
    {0x1100, 0x115F},   // Hangul Jamo initials
    {0x2E80, 0x303E},   // CJK radicals, symbols and punctuation
    {0x3041, 0x33FF},   // kana, bopomofo, CJK compatibility
    {0x3400, 0x4DBF},   // CJK extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xA000, 0xA4CF},   // Yi
    {0xA960, 0xA97F},   // Hangul Jamo extended A
    {0xAC00, 0xD7A3},   // Hangul syllables
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE10, 0xFE19},   // vertical forms
    {0xFE30, 0xFE6F},   // CJK compatibility forms, small forms
    {0xFF00, 0xFF60},   // fullwidth forms
    {0xFFE0, 0xFFE6},   // fullwidth signs
    {0x1F300, 0x1F64F}, // pictographs and emoticons
    {0x1F900, 0x1F9FF}, // supplemental pictographs
    {0x20000, 0x2FFFD}, // CJK extensions B and on
    {0x30000, 0x3FFFD}, // CJK extension G and on
}};

}  // namespace

int CharWidth(char32_t c) {
  if (c == 0 || c == 0x200B) return 0;  // NUL, zero-width space
  const QChar::Category category = QChar::category(c);
  if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || category == QChar::Other_Format) {
    return 0;
  }
  for (const auto& [first, last] : kWideRanges) {
    if (c >= first && c <= last) return 2;
  }
  return 1;
}

int DisplayWidth(const QString& text) {
  int width = 0;
  for (const char32_t c : text.toUcs4()) width += CharWidth(c);
  return width;
}

QString PadToWidth(const QString& text, int columns) {
  const int width = DisplayWidth(text);
  return width >= columns ? text : text + QString(columns - width, QLatin1Char(' '));
}

QString CutToWidth(const QString& text, int columns) {
  QString cut;
  int width = 0;
  for (const char32_t c : text.toUcs4()) {
    const int w = CharWidth(c);
    if (width + w > columns) break;
    width += w;
    cut += QString::fromUcs4(&c, 1);
  }
  return cut;
}

}  // namespace aq50::cli
