// The data file format: what the writer is given comes back from the reader,
// the bytes follow the documented layout, and a damaged file is recognised.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <cstdint>
#include <ctime>
#include <vector>

#include "data_file_writer.h"
#include "crc32.h"
#include "data_file_format.h"
#include "data_file_reader.h"
#include "local_time.h"
#include "time_zone.h"

using namespace aq50::datafile;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(QByteArray& bytes, qsizetype offset, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// After an edit: the end record's file length and CRC made right again, as a
// writer of that content would have made them.
void Reseal(QByteArray& file) {
  const qsizetype size = file.size();
  Put(file, size - 12, static_cast<uint64_t>(size), 8);
  Put(file, size - 4, Crc32(file.first(size - 4)), 4);
}

QByteArray Record(const char* tag, const QByteArray& body) {
  QByteArray out(tag, 4);
  QByteArray length(4, '\0');
  Put(length, 0, static_cast<uint64_t>(body.size()), 4);
  return out + length + body;
}

std::tm LocalOf(int64_t utc) {
  std::tm local{};
  EXPECT_TRUE(ToLocalTime(utc, local));
  return local;
}

// Gives the writer every value of a channel through its calls.
int SaveThrough(DataFileWriter& writer, const DataChannel& c) {
  return writer.SaveChannel(c, LocalOf(c.start.utcSeconds));
}

// Two channels with a distinct value in every field, the extremes of each
// width among them. The local times are those of Japan (UTC+9).
DataFile Sample() {
  DataChannel a;
  a.nameChannel = 1;
  a.name = QByteArray("\x8b\x40\x8a\xed" "A\0B", 7);  // "機器A", a NUL, "B"
  a.machineChannel = 1;
  a.machineName = "Lab-1";
  a.start = {1700000000, 9 * 3600, {2023, 11, 15, 7, 13, 20, 3, 319, 0}, 0xBEEF};
  a.interval = 0xFFFFFFFF;
  a.intervalByte = 0xAB;
  a.attribute = 208;
  a.version = {0xFFFF, 1, 2};
  a.versionValue = 0x12345678;
  a.status = {0x80, 1, 2, 3};
  a.dataFirst = -5;
  a.codes = {0x0000, 0xFFFF, 0x8000, 0xEEEE, 0xF000, 0x1234};
  a.unit = {QByteArray("\xDF" "C"), INT16_MIN, 255, INT16_MAX, 1};
  a.pulseState = -2;
  a.lastDataNumber = 0xFFFF;
  a.upperLimit = 0x1234;
  a.lowerLimit = 0xEEEE;

  DataChannel b;
  b.nameChannel = 0xFFFF;
  b.machineChannel = 0;
  b.machineName = QByteArray("\x83\x93", 2);  // "ン"
  b.start = {-86400, 9 * 3600, {1969, 12, 31, 9, 0, 0, 3, 365, 0}, 0};
  b.interval = 1;
  b.dataFirst = INT32_MAX;
  b.pulseState = INT32_MIN;

  DataFile file;
  file.majorVersion = 1;
  file.minorVersion = 0;
  file.registeredChannels = {7, 1, 0xFFFF};
  file.channels = {a, b};
  return file;
}

class DataFileFormat : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }

  // The sample written through the writer; its bytes.
  QByteArray WriteSample(const QString& path) {
    const DataFile sample = Sample();
    DataFileWriter writer;
    EXPECT_EQ(writer.WriteOpen(path), 1);
    writer.StartSetHeader();
    for (const uint16_t channel : sample.registeredChannels) writer.RegistChannelNo(channel);
    EXPECT_EQ(writer.SaveHeader(), 1);
    for (const DataChannel& channel : sample.channels) EXPECT_EQ(SaveThrough(writer, channel), 1);
    EXPECT_EQ(writer.Close(), 1);
    return ReadAll(path);
  }

  ScopedTimeZone zone_{kJapanRule};
  QTemporaryDir dir_;
};

}  // namespace

TEST(Crc32, MatchesTheStandardCheckValue) {
  EXPECT_EQ(Crc32(QByteArrayView("123456789")), 0xCBF43926u);
  // Continuing over a split gives the same as one pass.
  EXPECT_EQ(Crc32(QByteArrayView("6789"), Crc32(QByteArrayView("12345"))), 0xCBF43926u);
}

TEST_F(DataFileFormat, EveryValueTheWriterIsGivenComesBack) {
  WriteSample(PathOf("sample.thc"));
  const ReadResult read = ReadDataFile(PathOf("sample.thc"));
  ASSERT_TRUE(read.ok()) << read.errorText.toStdString();
  const DataFile expected = Sample();
  EXPECT_EQ(read.file.majorVersion, 1);
  EXPECT_EQ(read.file.minorVersion, 0);
  EXPECT_EQ(read.file.registeredChannels, expected.registeredChannels);
  ASSERT_EQ(read.file.channels.size(), 2u);
  EXPECT_EQ(read.file.channels[0], expected.channels[0]);
  EXPECT_EQ(read.file.channels[1], expected.channels[1]);
  EXPECT_EQ(read.file.channels[0].RecordCount(), 6u);
  EXPECT_EQ(read.file.channels[1].RecordTimeUtc(3), -86400 + 3);
}

// The example of docs/datafile-format.md, byte for byte: a change here is a
// change of the format and needs a new version.
TEST_F(DataFileFormat, BytesFollowTheDocumentedExample) {
  const QString path = PathOf("example.thc");
  DataFileWriter writer;
  ASSERT_EQ(writer.WriteOpen(path), 1);
  writer.StartSetHeader();
  writer.RegistChannelNo(1);
  ASSERT_EQ(writer.SaveHeader(), 1);
  DataChannel c;
  c.nameChannel = 1;
  c.name = "CO2";
  c.machineChannel = 1;
  c.machineName = "Lab";
  c.start.utcSeconds = 1700000000;  // 2023-11-15 07:13:20 in Japan
  c.interval = 60;
  c.attribute = 66;
  c.version = {0, 1, 0};
  c.versionValue = 1124;
  c.status = {0, 0, 0, 1};
  c.codes = {0x1234, 0xEEEE};
  c.unit = {"ppm", 1, 0, 0, 0};
  c.pulseState = 32;
  c.lastDataNumber = 2;
  c.upperLimit = 0x23E8;
  c.lowerLimit = 0xF000;
  ASSERT_EQ(SaveThrough(writer, c), 1);
  ASSERT_EQ(writer.Close(), 1);

  const QByteArray expected = QByteArray::fromHex(
      "89544843 0d0a1a0a 0100 0000 10000000"
      "48454144 04000000 0100 0100"
      "4348414e d5000000"
      "4e414d45 07000000 0100 0300 434f32"
      "5354494d 32000000 00f15365 00000000 907e0000 0000"
      "e7070000 0b000000 0f000000 07000000 0d000000 14000000 03000000 3f010000 00000000"
      "494e5456 05000000 3c000000 00"
      "41545452 01000000 42"
      "56455253 0a000000 0000 0100 0000 64040000"
      "53544154 04000000 00000001"
      "44415441 0c000000 00000000 02000000 3412 eeee"
      "554e4954 0b000000 0100 00 0000 00 0300 70706d"
      "50554c53 04000000 20000000"
      "4c415354 02000000 0200"
      "4c494d54 04000000 e823 00f0"
      "4d414348 07000000 0100 0300 4c6162"
      "454e4420 0c000000 0d01000000000000 4e302298");
  EXPECT_EQ(ReadAll(path).toHex(' '), expected.toHex(' '));
}

// The moment of the start time and the offset then in effect, also for the
// hour that the change back to standard time repeats.
TEST(DataFileStartTime, KeepsTheMomentAndItsUtcOffset) {
  ScopedTimeZone zone(kCentralEuropeRule);
  QTemporaryDir dir;
  const struct {
    const char* name;
    int64_t utc;
    int32_t offset;
  } cases[] = {
      {"winter", 1705320000, 3600},                        // 2024-01-15 13:00 CET
      {"summer", 1688212800, 7200},                        // 2023-07-01 14:00 CEST
      {"first 02:30 of the repeated hour", 1698539400, 7200},   // 2023-10-29 02:30 CEST
      {"second 02:30 of the repeated hour", 1698543000, 3600},  // 2023-10-29 02:30 CET
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    DataFileWriter writer;
    ASSERT_EQ(writer.WriteOpen(path), 1);
    writer.StartSetHeader();
    ASSERT_EQ(writer.SaveHeader(), 1);
    writer.StartSetRecord();
    writer.SetRecSTime(LocalOf(c.utc), 0);
    ASSERT_EQ(writer.SaveChannel(), 1);
    ASSERT_EQ(writer.Close(), 1);
    const ReadResult read = ReadDataFile(path);
    ASSERT_TRUE(read.ok()) << c.name;
    ASSERT_EQ(read.file.channels.size(), 1u);
    const StartTime& start = read.file.channels[0].start;
    EXPECT_EQ(start.utcSeconds, c.utc) << c.name;
    EXPECT_EQ(start.utcOffsetSeconds, c.offset) << c.name;
    EXPECT_EQ(start.local.daylightSaving, c.offset == 7200 ? 1 : 0) << c.name;
  }
}

TEST_F(DataFileFormat, ATruncatedFileIsReportedAsTruncated) {
  const QByteArray whole = WriteSample(PathOf("sample.thc"));
  const qsizetype size = whole.size();
  for (const qsizetype length : {qsizetype{0}, qsizetype{3}, qsizetype{8}, qsizetype{15}, qsizetype{16},
                                 qsizetype{40}, size / 2, size - 20, size - 4, size - 1}) {
    const ReadResult read = ParseDataFile(whole.first(length));
    EXPECT_EQ(read.error, ReadError::kTruncated) << "cut to " << length;
    EXPECT_TRUE(read.errorText.contains(QStringLiteral("truncated"))) << read.errorText.toStdString();
  }
}

TEST_F(DataFileFormat, AChangedByteIsCaughtByTheChecksum) {
  const QByteArray whole = WriteSample(PathOf("sample.thc"));
  const qsizetype size = whole.size();
  const struct {
    const char* where;
    qsizetype offset;
  } cases[] = {
      {"minor version", 10},
      {"file header length", 12},
      {"registered channel", 30},
      {"channel name", whole.indexOf("A\0B") + 1},
      {"a code", whole.indexOf(QByteArray::fromHex("eeee00f0"))},
      {"end record's file length", size - 12},
      {"stored CRC", size - 1},
  };
  for (const auto& c : cases) {
    ASSERT_GT(c.offset, 0) << c.where;
    QByteArray damaged = whole;
    damaged[c.offset] = static_cast<char>(damaged[c.offset] ^ 0x10);
    const ReadResult read = ParseDataFile(damaged);
    EXPECT_EQ(read.error, ReadError::kBadChecksum) << c.where;
    EXPECT_TRUE(read.errorText.contains(QStringLiteral("damaged"))) << read.errorText.toStdString();
  }
}

TEST_F(DataFileFormat, OtherFilesAreNotTakenForDataFiles) {
  QByteArray png = WriteSample(PathOf("sample.thc"));
  png[1] = 'P';  // PNG's magic has the same shape
  for (const QByteArray& bytes : {png, QByteArray("Time,CO2\n"), QByteArray("\x89T", 2) + QByteArray(60, 'x')}) {
    const ReadResult read = ParseDataFile(bytes);
    EXPECT_EQ(read.error, ReadError::kNotDataFile) << bytes.first(4).toHex().toStdString();
    EXPECT_TRUE(read.errorText.contains(QStringLiteral("not a Tavlo data file")));
  }
}

TEST_F(DataFileFormat, ANewerMajorVersionIsRefusedWithItsNumber) {
  QByteArray newer = WriteSample(PathOf("sample.thc"));
  Put(newer, 8, 2, 2);
  Put(newer, 10, 3, 2);
  // Whatever follows the version in a newer major version, the version speaks first.
  for (const QByteArray& bytes : {newer, newer.first(16) + QByteArray(5, '\xff')}) {
    const ReadResult read = ParseDataFile(bytes);
    EXPECT_EQ(read.error, ReadError::kNewerVersion);
    EXPECT_TRUE(read.errorText.contains(QStringLiteral("version 2.3"))) << read.errorText.toStdString();
  }
}

// A newer minor version adds records, items and trailing fields; this reader
// skips them and reads the rest unchanged.
TEST_F(DataFileFormat, ANewerMinorVersionIsReadAndItsAdditionsSkipped) {
  const QByteArray whole = WriteSample(PathOf("sample.thc"));
  QByteArray newer = whole;
  Put(newer, 10, 7, 2);
  // A longer file header.
  Put(newer, 12, 20, 4);
  newer.insert(16, QByteArray(4, '\x5a'));
  // HEAD (at 20 now) with a field after its channel numbers.
  const qsizetype headLength = 2 + 3 * 2;
  Put(newer, 24, headLength + 3, 4);
  newer.insert(28 + headLength, QByteArray("\x01\x02\x03", 3));
  // An unknown item at the front of the first CHAN.
  const qsizetype chan = 28 + headLength + 3;
  ASSERT_EQ(newer.mid(chan, 4), QByteArray("CHAN"));
  const QByteArray item = Record("XITM", "new item");
  const uint32_t chanLength = static_cast<uint8_t>(newer[chan + 4]) | (static_cast<uint8_t>(newer[chan + 5]) << 8);
  Put(newer, chan + 4, chanLength + static_cast<uint32_t>(item.size()), 4);
  newer.insert(chan + 8, item);
  // An unknown record before END.
  newer.insert(newer.size() - 20, Record("XREC", QByteArray(9, '\x01')));
  Reseal(newer);

  const ReadResult read = ParseDataFile(newer);
  ASSERT_TRUE(read.ok()) << read.errorText.toStdString();
  EXPECT_EQ(read.file.minorVersion, 7);
  const DataFile expected = Sample();
  EXPECT_EQ(read.file.registeredChannels, expected.registeredChannels);
  ASSERT_EQ(read.file.channels.size(), 2u);
  EXPECT_EQ(read.file.channels[0], expected.channels[0]);
  EXPECT_EQ(read.file.channels[1], expected.channels[1]);
}

// Content that matches its checksum yet breaks the layout (another program's
// mistake) is refused, never read past its bounds.
TEST_F(DataFileFormat, ALayoutThatContradictsItselfIsMalformed) {
  const QByteArray whole = WriteSample(PathOf("sample.thc"));
  const qsizetype chan = whole.indexOf("CHAN");
  const qsizetype data = whole.indexOf("DATA");
  const struct {
    const char* name;
    qsizetype offset;
    uint64_t value;
    int width;
  } cases[] = {
      {"HEAD counts more channels than it holds", 24, 200, 2},
      {"CHAN longer than the space before END", chan + 4, 0x7FFFFFFF, 4},
      {"DATA counts more codes than it holds", data + 12, 7, 4},
      {"DATA with a negative count", data + 12, 0xFFFFFFFF, 4},
      {"file header length past the end", 12, 0xFFFF, 4},
  };
  for (const auto& c : cases) {
    QByteArray bad = whole;
    Put(bad, c.offset, c.value, c.width);
    Reseal(bad);
    const ReadResult read = ParseDataFile(bad);
    EXPECT_EQ(read.error, ReadError::kMalformed) << c.name;
    EXPECT_FALSE(read.errorText.isEmpty()) << c.name;
  }
}

// Start times near the ends of 64 bits, or spans past what a calendar shows,
// would overflow the record-time arithmetic or export rows without a time.
TEST_F(DataFileFormat, RecordTimesNoCalendarCanShowAreMalformed) {
  const QByteArray whole = WriteSample(PathOf("sample.thc"));
  const qsizetype first = whole.indexOf("STIM") + 8;           // 6 records, 0xFFFFFFFF s apart
  const qsizetype second = whole.indexOf("STIM", first) + 8;   // no records
  constexpr int64_t kSpanOfFirst = 5 * int64_t{0xFFFFFFFF};
  const struct {
    const char* name;
    qsizetype offset;
    int64_t start;
    bool readable;
  } cases[] = {
      {"a start just below the largest 64-bit time", first, INT64_MAX - 10, false},
      {"a start just above the smallest 64-bit time", second, INT64_MIN + 10, false},
      {"a start in the year 10000", second, 253402300800, false},
      {"a start before 1900", second, kEarliestRecordTime - 1, false},
      {"the last record one second past the latest showable time", first, kLatestRecordTime - kSpanOfFirst + 1,
       false},
      {"the last record on the latest showable time", first, kLatestRecordTime - kSpanOfFirst, true},
      {"a start on the earliest showable time", second, kEarliestRecordTime, true},
  };
  for (const auto& c : cases) {
    QByteArray file = whole;
    Put(file, c.offset, static_cast<uint64_t>(c.start), 8);
    Reseal(file);
    const ReadResult read = ParseDataFile(file);
    EXPECT_EQ(read.error, c.readable ? ReadError::kNone : ReadError::kMalformed) << c.name;
    EXPECT_EQ(read.errorText.contains(QLatin1String("9999")), !c.readable) << c.name;
  }
}

TEST_F(DataFileFormat, AMissingFileCannotBeOpened) {
  const ReadResult read = ReadDataFile(PathOf("missing.thc"));
  EXPECT_EQ(read.error, ReadError::kCannotOpen);
  EXPECT_TRUE(read.errorText.contains(QStringLiteral("missing.thc")));
}

// A writer used out of order, or given what the format cannot hold, spoils
// the file: nothing appears under its name.
TEST_F(DataFileFormat, MisuseOfTheWriterLeavesNoFile) {
  const struct {
    const char* name;
    void (*misuse)(DataFileWriter&);
  } cases[] = {
      {"a value set outside a record", [](DataFileWriter& w) { w.SetChAttr55(1); }},
      {"a negative code count", [](DataFileWriter& w) { w.StartSetRecord(); w.SetRawData(0, -1, nullptr); w.SaveChannel(); }},
      {"codes missing", [](DataFileWriter& w) { w.StartSetRecord(); w.SetRawData(0, 3, nullptr); w.SaveChannel(); }},
      {"a text longer than 65535 bytes",
       [](DataFileWriter& w) { w.StartSetRecord(); w.SetChannelName(1, QByteArray(70000, 'x')); w.SaveChannel(); }},
      {"a second header", [](DataFileWriter& w) { w.StartSetHeader(); }},
      {"a channel name longer than the logger keeps",
       [](DataFileWriter& w) { w.StartSetRecord(); w.SetChannelName(1, QByteArray(17, 'x')); w.SaveChannel(); }},
      {"records running past the year 9999",
       [](DataFileWriter& w) {
         static const std::vector<uint16_t> codes(8000, 0x1234);
         w.StartSetRecord();
         w.SetRecordInterval(0xFFFFFFFF, 0);
         w.SetRawData(0, static_cast<int32_t>(codes.size()), codes.data());
         w.SaveChannel();
       }},
  };
  for (const auto& c : cases) {
    const QString path = PathOf(QString::fromLatin1(c.name));
    DataFileWriter writer;
    ASSERT_EQ(writer.WriteOpen(path), 1);
    writer.StartSetHeader();
    ASSERT_EQ(writer.SaveHeader(), 1);
    c.misuse(writer);
    EXPECT_EQ(writer.Close(), 0) << c.name;
    EXPECT_FALSE(QFile::exists(path)) << c.name;
  }
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}
