#include "csv_export.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "aq50/reading_codes.h"
#include "aq50/settings_table.h"
#include "channel_check.h"
#include "reading_codes.h"
#include "save_file.h"

namespace aq50::datafile {
namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

enum Column { kCo2, kTemperature, kHumidity, kColumns };

// Columns follow the channel kinds (the ATTR item) in the logger's channel order.
constexpr std::array<uint8_t, kColumns> kKinds = table::kKinds;
constexpr std::array<uint16_t, kColumns> kNumbers = {1, 2, 3};

const DataChannel* FindChannel(const DataFile& file, Column column) {
  for (const DataChannel& channel : file.channels) {
    if (channel.attribute == kKinds[column]) return &channel;
  }
  // A file whose channels carry no kind at all: take them by number.
  const bool anyKind = std::any_of(file.channels.begin(), file.channels.end(), [](const DataChannel& channel) {
    return std::find(kKinds.begin(), kKinds.end(), channel.attribute) != kKinds.end();
  });
  if (anyKind) return nullptr;
  for (const DataChannel& channel : file.channels) {
    if (channel.nameChannel == kNumbers[column]) return &channel;
  }
  return nullptr;
}

// Appends the cell of a code; nothing for a code that carries no value.
void AppendCell(Column column, uint16_t code, QByteArray& out) {
  switch (column) {
    case kCo2:
      if (const auto ppm = reading::Co2Reading(code)) {
        char text[16];
        out.append(text, std::snprintf(text, sizeof text, "%d", static_cast<int>(*ppm)));
      }
      return;
    case kTemperature:
      if (const auto tenths = reading::TemperatureTenths(code)) AppendTenths(*tenths, out);
      return;
    case kHumidity:
      if (const auto tenths = reading::HumidityTenths(code)) AppendTenths(*tenths, out);
      return;
    case kColumns:
      break;
  }
}

// The moment as "yyyy-MM-ddTHH:mm:ss+hh:mm" in a buffer of its own; its
// length, or 0 for a moment the calendar cannot show. Formatted by hand: the
// export writes one per row, and Qt's format strings cost many times more.
// A year takes four digits, more when it needs them, and a negative one a
// sign and four digits, as Qt's "yyyy" writes it.
int IsoLocalTimeChars(int64_t utcSeconds, char (&text)[48]) {
  const QDateTime local = QDateTime::fromSecsSinceEpoch(utcSeconds);
  if (!local.isValid()) return 0;
  const QDate date = local.date();
  const QTime time = local.time();
  const int offset = local.offsetFromUtc();
  const int magnitude = std::abs(offset);
  const int length = std::snprintf(text, sizeof text, date.year() < 0 ? "%05d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d"
                                                                      : "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                                   date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                                   offset < 0 ? '-' : '+', magnitude / kSecondsPerHour,
                                   (magnitude % kSecondsPerHour) / kSecondsPerMinute);
  return length > 0 && length < static_cast<int>(sizeof text) ? length : 0;
}

}  // namespace

QString IsoLocalTime(int64_t utcSeconds) {
  char text[48];
  return QString::fromLatin1(text, IsoLocalTimeChars(utcSeconds, text));
}

bool CsvFromDataFile(const DataFile& file, QByteArray& csv, QString* error) {
  std::array<const DataChannel*, kColumns> channels{};
  const DataChannel* clock = nullptr;
  size_t rows = 0;
  for (int c = 0; c < kColumns; ++c) {
    channels[static_cast<size_t>(c)] = FindChannel(file, static_cast<Column>(c));
    if (const DataChannel* channel = channels[static_cast<size_t>(c)]) {
      if (clock == nullptr) clock = channel;
      rows = std::max(rows, channel->RecordCount());
    }
  }
  if (clock == nullptr) {
    if (error) *error = QStringLiteral("the file holds no CO2, temperature or humidity channel");
    return false;
  }
  for (const DataChannel* channel : channels) {
    if (channel == nullptr) continue;
    if (const QString problem = ChannelProblem(*channel); !problem.isEmpty()) {
      if (error) *error = QStringLiteral("a channel cannot be exported: %1").arg(problem);
      return false;
    }
  }
  // Every row takes its time from the first channel's clock, also the rows
  // of a longer channel beyond the first one's own records.
  if (const QString problem = TimelineProblem(*clock, rows); !problem.isEmpty()) {
    if (error) *error = QStringLiteral("the rows cannot be given their times: the first channel's clock: %1").arg(problem);
    return false;
  }

  csv.clear();
  csv.reserve(static_cast<qsizetype>((rows + 1) * 48));
  csv.append(kCsvHeader).append('\n');
  for (size_t i = 0; i < rows; ++i) {
    char time[48];
    const int timeLength = IsoLocalTimeChars(clock->RecordTimeUtc(i), time);
    // A moment this computer's calendar cannot show is an error of the
    // file, never a row without its time.
    if (timeLength == 0) {
      if (error) *error = QStringLiteral("record %1 has a time that cannot be shown").arg(i + 1);
      csv.clear();
      return false;
    }
    csv.append(time, timeLength);
    for (int c = 0; c < kColumns; ++c) {
      csv.append(',');
      const DataChannel* channel = channels[static_cast<size_t>(c)];
      if (channel == nullptr || i >= channel->RecordCount()) continue;
      AppendCell(static_cast<Column>(c), channel->codes[i], csv);
    }
    csv.append('\n');
  }
  return true;
}

bool WriteCsvFile(const DataFile& file, const QString& path, QString* error) {
  QByteArray csv;
  if (!CsvFromDataFile(file, csv, error)) return false;
  return SaveWhole(path, csv, error);
}

QString CsvPathBeside(const QString& dataFilePath) {
  const qsizetype slash = dataFilePath.lastIndexOf(QLatin1Char('/'));
  const QString name = dataFilePath.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dataFilePath.left(slash + 1) + (dot > 0 ? name.left(dot) : name) + QStringLiteral(".csv");
}

}  // namespace aq50::datafile
