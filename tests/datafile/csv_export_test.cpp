// A data file as CSV: which codes carry a value and what it reads as, the
// rows with their local times, and where the file goes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "csv_export.h"
#include "file_size_limit.h"
#include "aq50/reading_codes.h"
#include "aq50/settings_table.h"
#include "reading_codes.h"
#include "time_zone.h"

using namespace aq50::datafile;

namespace {

// Checks the path from raw 16-bit logger codes to CSV text: decoding a code into an optional
// value, formatting it, laying out rows with local times, and saving the result. The decoding
// tests come first, because an empty cell in the later tables stands for a code without a value.
// Tests that expect times in rows set a time zone beforehand, since the same moment reads
// differently in each zone. The file tests compare what arrives on disk or in a pipe with the CSV
// built in memory from the same data.
struct CodeCase {
  const char* what;
  uint16_t code;
  std::optional<QString> text;  // nothing: the cell stays empty
};

// Zero ppm becomes "0" and a code without a value becomes an empty string, the same two forms a
// CSV cell can take.
QString Co2Text(uint16_t code) {
  const auto ppm = aq50::reading::Co2Reading(code);
  return ppm ? QString::number(*ppm) : QString();
}
QString TemperatureText(uint16_t code) {
  const auto tenths = aq50::reading::TemperatureTenths(code);
  return tenths ? FormatTenths(*tenths) : QString();
}
QString HumidityText(uint16_t code) {
  const auto tenths = aq50::reading::HumidityTenths(code);
  return tenths ? FormatTenths(*tenths) : QString();
}

// The top bit is the sign, the next three the exponent and the low twelve the mantissa. 0x1FA0 has
// exponent 1 and mantissa 4000, giving 4000 * 2 = 8000. With the sign set, 4096 is taken off the
// mantissa first: 0x8010 gives 16 - 4096 = -4080, and 0xDFFF gives (4095 - 4096) * 32 = -32.
TEST(ReadingCodes, Co2CodesDecodeBySignExponentAndMantissa) {
  const CodeCase cases[] = {
      {"plain ppm below 4096", 0x0190, QStringLiteral("400")},
      {"zero", 0x0000, QStringLiteral("0")},
      {"exponent 1 doubles the mantissa", 0x1FA0, QStringLiteral("8000")},
      {"largest plain mantissa", 0x0FFF, QStringLiteral("4095")},
      {"sign bit counts the mantissa down from 4096", 0x8010, QStringLiteral("-4080")},
      {"highest valid code", 0xDFFF, QStringLiteral("-32")},
      {"first code above the valid range", 0xE000, std::nullopt},
      {"no-value code", 0xF000, std::nullopt},
      {"last no-value code", 0xF00F, std::nullopt},
      {"the other channels' no-value code", 0xEEEE, std::nullopt},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Co2Text(c.code), c.text.value_or(QString()));
    // The text alone could not tell a missing value from a value that formatted to nothing, so
    // presence is checked separately.
    EXPECT_EQ(aq50::reading::Co2Reading(c.code).has_value(), c.text.has_value());
  }
}

// Codes are tenths shifted up by 1000: 1253 is 253 tenths, or 25.3. Code 995 is -5 tenths, whose
// whole part is 0, so the minus sign has to be kept apart from the integer division or it is lost.
TEST(ReadingCodes, TemperatureAndHumidityHaveOneDecimalWithinTheirRanges) {
  const CodeCase temperatures[] = {
      {"lowest valid", 280, QStringLiteral("-72.0")},
      {"below the range", 279, std::nullopt},
      {"highest valid", 2670, QStringLiteral("167.0")},
      {"above the range", 2671, std::nullopt},
      {"zero", 1000, QStringLiteral("0.0")},
      {"just below zero keeps its sign", 995, QStringLiteral("-0.5")},
      {"room temperature", 1253, QStringLiteral("25.3")},
      {"no value", 0xEEEE, std::nullopt},
  };
  for (const CodeCase& c : temperatures) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TemperatureText(c.code), c.text.value_or(QString()));
    EXPECT_EQ(aq50::reading::TemperatureTenths(c.code).has_value(), c.text.has_value());
  }
  // Humidity uses the same shift, but both ends of the scale are excluded: 1000 would be 0.0 and
  // 2000 would be 100.0, and neither counts as a reading.
  const CodeCase humidities[] = {
      {"0.0 is not a reading", 1000, std::nullopt},
      {"lowest valid", 1001, QStringLiteral("0.1")},
      {"highest valid", 1999, QStringLiteral("99.9")},
      {"100 % is not a reading", 2000, std::nullopt},
      {"no value", 0xEEEE, std::nullopt},
  };
  for (const CodeCase& c : humidities) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HumidityText(c.code), c.text.value_or(QString()));
    EXPECT_EQ(aq50::reading::HumidityTenths(c.code).has_value(), c.text.has_value());
  }
}

// Fills just the fields these tests vary; the rest keep their defaults. A kind of 0 leaves the
// channel to be placed by its number.
DataChannel Channel(uint16_t number, uint8_t kind, int64_t start, uint32_t interval, std::vector<uint16_t> codes) {
  DataChannel channel;
  channel.nameChannel = number;
  channel.attribute = kind;
  channel.start.utcSeconds = start;
  channel.interval = interval;
  channel.codes = std::move(codes);
  return channel;
}

// EXPECT is used because an ASSERT cannot return from a function that yields a value. After a
// failure the caller still gets whatever the buffer holds.
QByteArray Csv(const DataFile& file) {
  QByteArray csv;
  QString error;
  EXPECT_TRUE(CsvFromDataFile(file, csv, &error)) << error.toStdString();
  return csv;
}

TEST(CsvExport, RowsCarryLocalTimeWithOffsetAndLeaveNoValueCellsEmpty) {
  ScopedTimeZone zone(kJapanRule);
  DataFile file;
  // Channels stored out of order: the columns go by kind.
  file.channels = {Channel(3, aq50::table::kKindHumidity, 1700000000, 60, {1455, 0xEEEE, 1001}),
                   Channel(1, aq50::table::kKindCo2, 1700000000, 60, {0x0190, 0x1FA0, 0xF000}),
                   Channel(2, aq50::table::kKindTemperature, 1700000000, 60, {1253, 995, 0xEEEE})};
  // A row is kept even when some cells have no value: in the third, CO2 and temperature are both
  // empty while humidity code 1001 still reads 0.1.
  EXPECT_EQ(Csv(file),
            "time,co2_ppm,temperature_c,humidity_rh\n"
            "2023-11-15T07:13:20+09:00,400,25.3,45.5\n"
            "2023-11-15T07:14:20+09:00,8000,-0.5,\n"
            "2023-11-15T07:15:20+09:00,,,0.1\n");
}

TEST(CsvExport, TheHourRepeatedAtTheEndOfSummerTimeStaysUnambiguous) {
  ScopedTimeZone zone(kCentralEuropeRule);
  DataFile file;
  // 2023-10-29 00:30 UTC is 02:30 summer time; an hour later the clocks show
  // 02:30 again, in standard time.
  file.channels = {Channel(1, aq50::table::kKindCo2, 1698539400, 3600, {0x0190, 0x0191, 0x0192})};
  // The first two rows show the same clock time for moments 3600 s apart; only the offset, +02:00
  // and then +01:00, tells them apart.
  EXPECT_EQ(Csv(file),
            "time,co2_ppm,temperature_c,humidity_rh\n"
            "2023-10-29T02:30:00+02:00,400,,\n"
            "2023-10-29T02:30:00+01:00,401,,\n"
            "2023-10-29T03:30:00+01:00,402,,\n");
}

TEST(CsvExport, TimesKeepTheirFormAtOddOffsetsAndAtTheEdgesOfTheCalendar) {
  // POSIX zone strings count the offset westwards, so "NPT-5:45" is ahead of UTC and prints
  // +05:45, while "NST3:30NDT" is behind and prints -03:30, or -02:30 in July. The offset's
  // minutes need the right sign as well. One second before year 1 prints as year -0001, as there
  // is no year 0.
  const struct {
    const char* zone;
    int64_t utcSeconds;
    const char* text;
  } cases[] = {
      {"NPT-5:45", 1700000000, "2023-11-15T03:58:20+05:45"},
      {"NPT-5:45", -2208988800, "1900-01-01T05:45:00+05:45"},
      {"NST3:30NDT,M3.2.0,M11.1.0", 1700000000, "2023-11-14T18:43:20-03:30"},
      {"NST3:30NDT,M3.2.0,M11.1.0", 1690000000, "2023-07-22T01:56:40-02:30"},
      {"NST3:30NDT,M3.2.0,M11.1.0", -2208988800, "1899-12-31T20:30:00-03:30"},
      {"UTC0", 253402300799, "9999-12-31T23:59:59+00:00"},
      // Local time past the year 9999 takes a fifth digit; the export's
      // limits keep such moments out of its rows.
      {"JST-9", 253402300799, "10000-01-01T08:59:59+09:00"},
      {"UTC0", -62135596800, "0001-01-01T00:00:00+00:00"},
      {"UTC0", -62135596801, "-0001-12-31T23:59:59+00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.utcSeconds));
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(IsoLocalTime(c.utcSeconds), QString::fromLatin1(c.text));
  }
}

TEST(CsvExport, ChannelsWithoutKindGoByNumberAndShortChannelsLeaveCellsEmpty) {
  ScopedTimeZone zone("UTC0");
  DataFile file;
  // Neither channel has a kind, so number 1 goes to CO2 and number 2 to temperature, although they
  // are stored the other way round. The longest channel sets the row count: the second row has CO2
  // but no temperature code left.
  file.channels = {Channel(2, 0, 0, 10, {1200}), Channel(1, 0, 0, 10, {0x0190, 0x0190})};
  EXPECT_EQ(Csv(file),
            "time,co2_ppm,temperature_c,humidity_rh\n"
            "1970-01-01T00:00:00+00:00,400,20.0,\n"
            "1970-01-01T00:00:10+00:00,400,,\n");
}

TEST(CsvExport, AFileWithoutMeasurementChannelsIsRefused) {
  DataFile file;
  // Neither the kind 99 nor the number 7 leads to a column, so there would be nothing to write but
  // times.
  file.channels = {Channel(7, 99, 0, 60, {1, 2})};
  QByteArray csv;
  QString error;
  EXPECT_FALSE(CsvFromDataFile(file, csv, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(CsvExport, WritesTheFileWholeAndReportsAFolderThatIsNotThere) {
  ScopedTimeZone zone(kJapanRule);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  DataFile file;
  file.channels = {Channel(1, aq50::table::kKindCo2, 1700000000, 60, {0x0190})};
  const QString path = dir.filePath(QStringLiteral("out.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvFile(file, path, &error)) << error.toStdString();
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), Csv(file));

  // The folder is not created on the way; the save fails with a text for the user.
  EXPECT_FALSE(WriteCsvFile(file, dir.filePath(QStringLiteral("missing/out.csv")), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.csv")});
}

// A disk that fills up in the middle of the save: the export fails and the
// CSV that was there stays as it was, with no temporary left beside it.
TEST(CsvExport, ASaveCutShortFailsAndKeepsTheOldFile) {
  ScopedTimeZone zone(kJapanRule);
  QTemporaryDir dir;
  DataFile file;
  // Each row takes 32 bytes, so 500 rows need about 16000 and the save cannot fit under the limit
  // of 1000.
  file.channels = {Channel(1, aq50::table::kKindCo2, 1700000000, 60, std::vector<uint16_t>(500, 0x0190))};
  const QString path = dir.filePath(QStringLiteral("out.csv"));
  {
    // The inner block closes the file, so the old content is on disk before the export starts.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\n");
  }
  QString error;
  {
    aq50::test::FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.ok());
    EXPECT_FALSE(WriteCsvFile(file, path, &error));
  }
  EXPECT_FALSE(error.isEmpty());
  QFile kept(path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("old\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.csv")});
}

// A target that is no regular file (a pipe here, a device node or
// /dev/stdout elsewhere) is written into, never replaced; a link keeps
// leading to its file, which gets the CSV.
TEST(CsvExport, ATargetThatIsNoRegularFileIsWrittenIntoNotReplaced) {
  ScopedTimeZone zone(kJapanRule);
  QTemporaryDir dir;
  DataFile file;
  file.channels = {Channel(1, aq50::table::kKindCo2, 1700000000, 60, {0x0190, 0x0191})};
  const QString fifo = dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QByteArray received;
  // Opening a pipe blocks until its other end is opened too, so reading and writing in one thread
  // would never get past the first open. readAll returns once the writer has closed its end.
  std::thread reader([&] {
    QFile in(fifo);
    if (in.open(QIODevice::ReadOnly)) received = in.readAll();
  });
  QString error;
  EXPECT_TRUE(WriteCsvFile(file, fifo, &error)) << error.toStdString();
  // The buffer is filled by the other thread and may be read only after the join.
  reader.join();
  EXPECT_EQ(received, Csv(file));
  struct stat info = {};
  // lstat looks at the path itself, so a regular file put in the pipe's place would be noticed.
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced";

  const QString real = dir.filePath(QStringLiteral("real.csv"));
  const QString link = dir.filePath(QStringLiteral("link.csv"));
  // Creates an empty file for the link to lead to; the temporary QFile closes it at the end of the
  // statement.
  QFile(real).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(real, link));
  EXPECT_TRUE(WriteCsvFile(file, link, &error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  QFile written(real);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), Csv(file));
}

TEST(CsvExport, TheCsvGoesBesideItsDataFile) {
  const struct {
    const char* dataFile;
    const char* csv;
  } cases[] = {
      {"/data/Lab/00A50001_20261215_140300.thc", "/data/Lab/00A50001_20261215_140300.csv"},
      {"relative.thc", "relative.csv"},
      {"/data/dotted.folder/no-extension", "/data/dotted.folder/no-extension.csv"},
      {"/data/two.dots.thc", "/data/two.dots.csv"},
  };
  // Only the last suffix of the file name is exchanged: "two.dots.thc" keeps its first dot. A dot
  // in a folder name does not count, so a name without a suffix gets ".csv" appended.
  for (const auto& c : cases) {
    EXPECT_EQ(CsvPathBeside(QString::fromUtf8(c.dataFile)), QString::fromUtf8(c.csv)) << c.dataFile;
  }
}

}  // namespace
