#include "reading_codes.h"

#include <cstdio>
#include <cstdlib>

namespace aq50::datafile {
namespace {

// The text of FormatTenths in a buffer of its own; its length.
int TenthsChars(int32_t tenths, char (&text)[16]) {
  const int64_t magnitude = std::abs(static_cast<int64_t>(tenths));
  return std::snprintf(text, sizeof text, "%s%lld.%lld", tenths < 0 ? "-" : "",
                       static_cast<long long>(magnitude / 10), static_cast<long long>(magnitude % 10));
}

}  // namespace

QString FormatTenths(int32_t tenths) {
  char text[16];
  const int length = TenthsChars(tenths, text);
  return QString::fromLatin1(text, length);
}

void AppendTenths(int32_t tenths, QByteArray& out) {
  char text[16];
  const int length = TenthsChars(tenths, text);
  out.append(text, length);
}

}  // namespace aq50::datafile
