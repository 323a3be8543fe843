#include "reading_codes.h"

#include <cstdlib>

namespace aq50::datafile {

QString FormatTenths(int32_t tenths) {
  const int32_t magnitude = std::abs(tenths);
  return QStringLiteral("%1%2.%3")
      .arg(tenths < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 10)
      .arg(magnitude % 10);
}

}  // namespace aq50::datafile
