// Readings as text for export and display. Which codes are readings, and
// of what value, is decided in aq50/reading_codes.h.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace aq50::datafile {

// Tenths as a decimal with one digit after the point: 253 -> "25.3",
// -5 -> "-0.5", 0 -> "0.0".
QString FormatTenths(int32_t tenths);
// The same text appended to Latin-1 bytes, for writers of many cells.
void AppendTenths(int32_t tenths, QByteArray& out);

}  // namespace aq50::datafile
