// Reading a data file and exporting it as CSV in memory, as `aq50ctl export`
// and the viewer do: hostile start times, intervals, counts and texts must end
// in an error or in rows, never in undefined arithmetic.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "csv_export.h"
#include "data_file_input.h"
#include "data_file_reader.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // A zone with daylight-saving changes, so the offsets differ through a file.
  setenv("TZ", "Europe/Berlin", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto result = aq50::datafile::ParseDataFile(aq50::fuzz::DataFileFromInput(data, size));
  if (!result.ok()) return 0;
  QByteArray csv;
  QString error;
  const bool ok = aq50::datafile::CsvFromDataFile(result.file, csv, &error);
  // A failure says why; a success starts with the header line.
  if (!ok && error.isEmpty()) std::abort();
  if (ok && !csv.startsWith(aq50::datafile::kCsvHeader)) std::abort();
  // Every row starts with its whole time: "2026-12-15T14:03:00+09:00".
  // The rows are looked at in place: a copy of each would cost more than
  // the export.
  const QByteArrayView text(csv);
  for (qsizetype row = text.indexOf('\n') + 1; ok && row > 0 && row < text.size();) {
    const qsizetype end = text.indexOf('\n', row);
    const QByteArrayView line = text.sliced(row, (end < 0 ? text.size() : end) - row);
    if (!line.isEmpty() && (line.indexOf(',') != 25 || line[10] != 'T')) std::abort();
    row = end < 0 ? text.size() : end + 1;
  }
  return 0;
}
