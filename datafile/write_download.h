// Writes the records of one download into one data file: the writer calls in
// the order the data file expects, with the start time worked out from the
// transfer header.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

#include "aq50/settings_table.h"

namespace aq50::datafile {

// The transfer header has the settings table's size and layout.
inline constexpr size_t kDownloadHeaderSize = table::kSize;
// The machine name in the file is the logger name cut to this many bytes.
inline constexpr qsizetype kMachineNameBytes = 8;

// header: the 192-byte transfer header as the logger sent it. Names: Shift_JIS
// bytes, taken up to their first NUL. received: n, the records transferred;
// each code array (CO2, temperature, humidity, as received) holds at least n.
// pcTime: seconds since 1970, read just before the transfer. hours: the hours
// the user asked for.
//
// True when the file was written and put in place; otherwise error (when
// given) says why, where the system told a reason. On failure no file exists
// under the path, and a file that was there before is left as it was.
bool WriteDownloadFile(const QString& path, std::span<const uint8_t, kDownloadHeaderSize> header,
                       const QByteArray& channel1Name, const QByteArray& channel2Name,
                       const QByteArray& channel3Name, const QByteArray& loggerName, int32_t received,
                       std::span<const uint16_t> co2Codes, std::span<const uint16_t> temperatureCodes,
                       std::span<const uint16_t> humidityCodes, int64_t pcTime, int32_t hours,
                       QString* error = nullptr);

// The logger name as the machine name: at most kMachineNameBytes bytes,
// one fewer when the last one would start a two-byte character.
QByteArray MachineNameFor(const QByteArray& loggerName);

}  // namespace aq50::datafile
