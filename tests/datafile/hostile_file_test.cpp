// Files whose checksum holds but whose content no logger could have written:
// times beyond any calendar, spans that would take forever to draw, texts of
// many kilobytes. The reader refuses them as malformed with a reason, the
// CSV export refuses them instead of writing rows without a time, and what
// lies just inside the limits still reads.
#include <gtest/gtest.h>

#include <QDateTime>
#include <climits>
#include <cstdint>
#include <functional>

#include "csv_export.h"
#include "data_file_format.h"
#include "data_file_reader.h"
#include "forged_file.h"
#include "time_zone.h"

using namespace aq50::datafile;
using aq50::datafile::test::ForgedFile;
using aq50::datafile::test::PlainFile;

namespace {

constexpr size_t kFullMemory = 8000;

struct ContentCase {
  const char* what;
  std::function<void(DataFile&)> edit;
  const char* reason;  // a word the reader's text names; nullptr: the file reads
};

void EveryChannel(DataFile& file, const std::function<void(DataChannel&)>& edit) {
  for (DataChannel& channel : file.channels) edit(channel);
}

const ContentCase kCases[] = {
    {"interval 0xFFFFFFFF over a full memory",
     [](DataFile& f) { EveryChannel(f, [](DataChannel& c) { c.interval = 0xFFFFFFFF; }); }, "9999"},
    {"start at the largest 64-bit time",
     [](DataFile& f) { EveryChannel(f, [](DataChannel& c) { c.start.utcSeconds = INT64_MAX; }); }, "start"},
    {"start at the smallest 64-bit time",
     [](DataFile& f) { EveryChannel(f, [](DataChannel& c) { c.start.utcSeconds = INT64_MIN; }); }, "start"},
    {"start one second before 1900",
     [](DataFile& f) { f.channels[0].start.utcSeconds = kEarliestRecordTime - 1; }, "start"},
    {"start one second after the latest moment",
     [](DataFile& f) { f.channels[2].start.utcSeconds = kLatestRecordTime + 1; }, "start"},
    {"two channels 1e12 s apart",
     [](DataFile& f) { f.channels[1].start.utcSeconds += 1000000000000; }, "start"},
    {"the last record one second past the latest moment",
     [](DataFile& f) {
       EveryChannel(f, [](DataChannel& c) {
         c.start.utcSeconds = kLatestRecordTime - static_cast<int64_t>(kFullMemory - 1) * c.interval + 1;
       });
     },
     "9999"},
    {"a channel name one byte longer than the logger keeps",
     [](DataFile& f) { f.channels[0].name = QByteArray(static_cast<qsizetype>(kMaxChannelNameBytes + 1), 'n'); }, "name"},
    {"a 65535-byte channel name", [](DataFile& f) { f.channels[1].name = QByteArray(0xFFFF, 'n'); }, "name"},
    {"a logger name one byte longer than the logger keeps",
     [](DataFile& f) { f.channels[2].machineName = QByteArray(static_cast<qsizetype>(kMaxMachineNameBytes + 1), 'm'); },
     "logger name"},
    {"a 65535-byte logger name", [](DataFile& f) { f.channels[0].machineName = QByteArray(0xFFFF, 'm'); }, "logger name"},
    {"a 65535-byte unit", [](DataFile& f) { f.channels[0].unit.text = QByteArray(0xFFFF, 'u'); }, "unit"},
    // Just inside every limit: read as written.
    {"texts as long as the logger keeps them",
     [](DataFile& f) {
       EveryChannel(f, [](DataChannel& c) {
         c.name = QByteArray(static_cast<qsizetype>(kMaxChannelNameBytes), 'n');
         c.machineName = QByteArray(static_cast<qsizetype>(kMaxMachineNameBytes), 'm');
         c.unit.text = QByteArray(static_cast<qsizetype>(kMaxUnitBytes), 'u');
       });
     },
     nullptr},
    {"start at the first moment of 1900",
     [](DataFile& f) { EveryChannel(f, [](DataChannel& c) { c.start.utcSeconds = kEarliestRecordTime; }); }, nullptr},
    {"the last record on the latest moment",
     [](DataFile& f) {
       EveryChannel(f, [](DataChannel& c) {
         c.start.utcSeconds = kLatestRecordTime - static_cast<int64_t>(kFullMemory - 1) * c.interval;
       });
     },
     nullptr},
    {"interval 0xFFFFFFFF over two records from 1970",
     [](DataFile& f) {
       EveryChannel(f, [](DataChannel& c) {
         c.start.utcSeconds = 0;
         c.interval = 0xFFFFFFFF;
         c.codes.resize(2);
       });
     },
     nullptr},
    {"records without an interval at the latest moment",
     [](DataFile& f) {
       EveryChannel(f, [](DataChannel& c) {
         c.start.utcSeconds = kLatestRecordTime;
         c.interval = 0;
       });
     },
     nullptr},
};

}  // namespace

TEST(HostileFile, TimesAndTextsBeyondTheLimitsAreMalformedAndTheLimitsThemselvesRead) {
  for (const ContentCase& c : kCases) {
    DataFile file = PlainFile(kFullMemory);
    c.edit(file);
    const ReadResult read = ParseDataFile(ForgedFile(file));
    if (c.reason == nullptr) {
      ASSERT_TRUE(read.ok()) << c.what << ": " << read.errorText.toStdString();
      EXPECT_EQ(read.file.channels, file.channels) << c.what;
    } else {
      EXPECT_EQ(read.error, ReadError::kMalformed) << c.what;
      EXPECT_TRUE(read.errorText.contains(QLatin1String(c.reason))) << c.what << ": " << read.errorText.toStdString();
    }
  }
}

// The export checks what it is given itself, so a file that never went
// through the reader cannot turn into rows whose time cell is empty.
TEST(HostileFile, TheCsvExportRefusesTimesNoCalendarShowsAndWritesFourDigitYearsAtTheEdges) {
  const ScopedTimeZone zone(kCentralEuropeRule);
  for (const ContentCase& c : kCases) {
    DataFile file = PlainFile(kFullMemory);
    c.edit(file);
    QByteArray csv;
    QString error;
    const bool written = CsvFromDataFile(file, csv, &error);
    if (c.reason != nullptr) {
      EXPECT_FALSE(written) << c.what;
      EXPECT_FALSE(error.isEmpty()) << c.what;
      continue;
    }
    ASSERT_TRUE(written) << c.what << ": " << error.toStdString();
    const QList<QByteArray> lines = csv.split('\n');
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
      // "YYYY-MM-DDTHH:MM:SS+HH:MM," then the cells.
      const QByteArray time = lines[i].left(lines[i].indexOf(','));
      ASSERT_EQ(time.size(), 25) << c.what << ": line " << i << " " << lines[i].toStdString();
      EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(time), Qt::ISODate).isValid()) << c.what << ": " << time.toStdString();
    }
  }
}

// Rows take their times from the first channel; a longer channel beyond its
// records must not carry the clock past what a calendar shows (a file the
// reader accepts, since each channel keeps within the limits on its own).
TEST(HostileFile, TheCsvExportRefusesRowsThatTheFirstChannelsClockCarriesPastTheLimits) {
  DataFile file = PlainFile(kFullMemory);
  DataChannel& first = file.channels.front();
  first.codes.resize(2);
  first.start.utcSeconds = kLatestRecordTime - first.interval;
  ASSERT_TRUE(ParseDataFile(ForgedFile(file)).ok());
  QByteArray csv;
  QString error;
  EXPECT_FALSE(CsvFromDataFile(file, csv, &error));
  EXPECT_TRUE(error.contains(QLatin1String("past the year 9999"))) << error.toStdString();
  EXPECT_TRUE(csv.isEmpty());
}
