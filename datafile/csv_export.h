// A data file as CSV, for spreadsheets and scripts:
//
//   time,co2_ppm,temperature_c,humidity_rh
//   2026-12-15T14:03:00+09:00,812,22.4,41.0
//
// One row per record, oldest first. The time is the record's moment (the
// file's start + i × interval) as ISO 8601 local time of this computer with
// the UTC offset in effect at that moment, so rows stay unambiguous across a
// change of daylight-saving time. CO2 in whole ppm, temperature and humidity
// with one decimal; a code that carries no value leaves its cell empty. Lines
// end in LF.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "data_file_reader.h"

namespace aq50::datafile {

inline constexpr char kCsvHeader[] = "time,co2_ppm,temperature_c,humidity_rh";

// A moment as local time with its UTC offset: "2026-12-15T14:03:00+09:00";
// empty for a moment the calendar cannot show.
QString IsoLocalTime(int64_t utcSeconds);

// The CSV of a data file. Each column takes the channel of its kind, or, in a
// file without kinds, the channel numbered 1, 2 or 3; times follow the first
// channel found. False (and an error text) when the file holds none of them,
// or one whose texts or times the reader would refuse.
bool CsvFromDataFile(const DataFile& file, QByteArray& csv, QString* error = nullptr);

// The same written to a file through QSaveFile: the file appears complete or
// not at all, and a file that was there before stays as it was on failure.
bool WriteCsvFile(const DataFile& file, const QString& path, QString* error = nullptr);

// The CSV beside a data file: the same folder and base name, ".csv".
QString CsvPathBeside(const QString& dataFilePath);

}  // namespace aq50::datafile
