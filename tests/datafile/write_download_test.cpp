// One download into one data file: the values each channel receives, the
// machine name, and what a failed write leaves behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <vector>

#include "data_file_writer.h"
#include "data_file_reader.h"
#include "time_zone.h"
#include "write_download.h"

using namespace aq50::datafile;

namespace {

constexpr int64_t kNow = 1700000000;
constexpr int32_t kRecords = 8000;

// Stores the low byte first: 60 at offset 0 becomes 3C 00.
void Put16(std::array<uint8_t, kDownloadHeaderSize>& header, size_t offset, uint16_t value) {
  header[offset] = static_cast<uint8_t>(value & 0xFF);
  header[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Low half first, so all four bytes are little-endian: 1690000000 (0x64BB5A80) at offset 2 becomes
// 80 5A BB 64.
void Put32(std::array<uint8_t, kDownloadHeaderSize>& header, size_t offset, uint32_t value) {
  Put16(header, offset, static_cast<uint16_t>(value & 0xFFFF));
  Put16(header, offset + 2, static_cast<uint16_t>(value >> 16));
}

// A full endless recording at 60 s, started at a reserved time, with a value
// of its own in every field the file takes.
std::array<uint8_t, kDownloadHeaderSize> FullEndlessHeader() {
  std::array<uint8_t, kDownloadHeaderSize> h{};
  // The fill has to come before the fields, since it overwrites the whole header. A field taken
  // from a wrong offset then shows up as a filler value instead of a plausible zero.
  for (size_t i = 0; i < h.size(); ++i) h[i] = static_cast<uint8_t>(0xC0 + i);  // bytes the file ignores
  Put16(h, 0, 60);
  Put32(h, 2, 1690000000);
  Put32(h, 6, 0);
  h[10] = 1;     // reserved start
  h[11] = 0x00;  // endless
  Put32(h, 12, 15);
  // The limits go in as lower, then upper, for each channel in turn. Bytes 22 and 27 between the
  // pairs keep their filler, so the offsets are not evenly spaced.
  Put16(h, 18, 0x1111);
  Put16(h, 20, 0x2222);
  Put16(h, 23, 0x3333);
  Put16(h, 25, 0x4444);
  Put16(h, 28, 0x5555);
  Put16(h, 30, 0x6666);
  h[50] = 66;
  h[51] = 13;
  h[52] = 208;
  // 0x1F3F is 7999, the index of the last of the 8000 records; it must come back as
  // lastDataNumber.
  Put16(h, 56, 0x1F3F);
  // Three two-byte codes per record make 48000, which still fits the 16-bit field; more than 10922
  // records would not.
  Put16(h, 60, static_cast<uint16_t>(kRecords * 6));
  Put16(h, 62, 1124);
  return h;
}

// A file that cannot be opened reads as empty, so comparing with the expected non-empty text fails
// for a missing file too.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Googletest builds a new fixture for each test, so a test may change the codes or the folder
// without touching the others. The zone is set for the whole life of the fixture because the file
// also stores local time.
class WriteDownload : public ::testing::Test {
 protected:
  WriteDownload() : header_(FullEndlessHeader()) {
    // The three series differ so that swapped channels are noticed. The CO2 codes do not repeat,
    // because 7919 is odd and the cast keeps the low 16 bits; humidity runs down from 0xFFFE to
    // 0xE0C0 with 0xEEEE at every 97th record.
    for (int32_t i = 0; i < kRecords; ++i) {
      co2_.push_back(static_cast<uint16_t>((i * 7919) ^ 0xA5A5));
      temperature_.push_back(static_cast<uint16_t>(1000 + i % 500));
      humidity_.push_back(i % 97 == 0 ? 0xEEEE : static_cast<uint16_t>(0xFFFF - i));
    }
  }

  // The default logger name has a two-byte character across bytes 8 and 9, so the machine name
  // must end after "ABCDEFG". The humidity name is given with its length because its trailing
  // zeros would otherwise end the literal early; they must not reach the file.
  bool Write(const QString& path, const QByteArray& loggerName = QByteArray("ABCDEFG\x8b\x40\x8a\xed")) {
    return WriteDownloadFile(path, header_, QByteArray("CO2"), QByteArray("\x89\xb7\x93\x78", 4),
                             QByteArray("\x8e\xbc\x93\x78\0\0\0", 7), loggerName, kRecords, co2_, temperature_,
                             humidity_, kNow, 24);
  }

  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

  ScopedTimeZone zone_{kJapanRule};
  QTemporaryDir dir_;
  std::array<uint8_t, kDownloadHeaderSize> header_;
  std::vector<uint16_t> co2_, temperature_, humidity_;
};

// Lowers the largest file this process may write, so writing fails as on a
// full disk (which holds for root as well), and restores it afterwards.
class FileSizeLimit {
 public:
  // SIGXFSZ would end the process by default; ignored, it lets the write return an error instead.
  // Only the soft limit drops, so the destructor can raise it again without privileges. The limit
  // covers the whole process, so keep its scope short.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // The limit goes back first, so no write can meet the low limit with the default signal action
  // restored.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

}  // namespace

TEST_F(WriteDownload, AFullRecordingComesBackWithEveryValue) {
  ASSERT_TRUE(Write(PathOf("full.thc")));
  const ReadResult read = ReadDataFile(PathOf("full.thc"));
  ASSERT_TRUE(read.ok()) << read.errorText.toStdString();
  EXPECT_EQ(read.file.registeredChannels, (std::vector<uint16_t>{1, 2, 3}));
  // ASSERT rather than EXPECT, because the loop below indexes three channels.
  ASSERT_EQ(read.file.channels.size(), 3u);

  // A full endless recording counts back from the PC clock: the last record
  // lies E = 15 s before it.
  const int64_t start = kNow - 60 * (kRecords - 1) - 15;  // 2023-11-09 08:54:05 UTC
  const QByteArray names[] = {"CO2", QByteArray("\x89\xb7\x93\x78", 4), QByteArray("\x8e\xbc\x93\x78", 4)};
  const std::vector<uint16_t>* codes[] = {&co2_, &temperature_, &humidity_};
  // The literal is split after \xDF because C is a hex digit and would otherwise join the escape.
  const UnitInfo units[] = {{"ppm", 1, 0, 0, 0}, {"\xDF" "C", 100, 0, -100, 0}, {"%RH", 100, 0, -100, 0}};
  const int32_t pulses[] = {32, 5, 6};
  const uint8_t kinds[] = {66, 13, 208};
  const uint16_t uppers[] = {0x2222, 0x4444, 0x6666};
  const uint16_t lowers[] = {0x1111, 0x3333, 0x5555};
  for (size_t k = 0; k < 3; ++k) {
    DataChannel expected;
    expected.nameChannel = static_cast<uint16_t>(k + 1);
    expected.name = names[k];
    expected.machineChannel = static_cast<uint16_t>(k + 1);
    expected.machineName = "ABCDEFG";
    // 08:54:05 UTC plus nine hours is 17:54:05 in Japan, on a Thursday (4 counted from Sunday as
    // 0) and day 313 of the year counted from 1.
    expected.start = {start, 9 * 3600, {2023, 11, 9, 17, 54, 5, 4, 313, 0}, 0};
    expected.interval = 60;
    expected.attribute = kinds[k];
    expected.version = {0, 1, 0};
    expected.versionValue = 1124;
    expected.status = {0x80, 0, 0, 1};
    expected.codes = *codes[k];
    expected.unit = units[k];
    expected.pulseState = pulses[k];
    expected.lastDataNumber = 0x1F3F;
    expected.upperLimit = uppers[k];
    expected.lowerLimit = lowers[k];
    EXPECT_EQ(read.file.channels[k], expected) << "channel " << k + 1;
    EXPECT_EQ(read.file.channels[k].RecordTimeUtc(kRecords - 1), kNow - 15);
  }
}

// Whether a byte starts a character depends on the bytes before it, so the cut has to be found
// from the front. In "ABCDEF\x83\x93Z" 0x93 is the second half of a character ending on byte 8 and
// stays; in "A" plus four kanji the fourth would end on byte 9, which leaves 1 + 3 * 2 = 7 bytes.
TEST(MachineName, IsTheLoggerNameCutAtEightBytesOnACharacterBoundary) {
  const QByteArray kanji("\x8b\x40", 2);  // 機
  const struct {
    const char* name;
    QByteArray logger;
    QByteArray expected;
  } cases[] = {
      {"eight single-byte characters stay whole", "ABCDEFGH", "ABCDEFGH"},
      {"a longer name is cut to eight bytes", "ABCDEFGHIJ", "ABCDEFGH"},
      {"a short name stays whole", "Lab", "Lab"},
      {"the eighth byte starting a two-byte character leaves seven", "ABCDEFG" + kanji, "ABCDEFG"},
      {"two-byte characters ending on the eighth byte stay", "AB" + kanji + kanji + kanji, "AB" + kanji + kanji + kanji},
      {"two-byte characters from the second byte leave seven", "A" + kanji + kanji + kanji + kanji,
       "A" + kanji + kanji + kanji},
      {"a second byte in the lead range is not a lead", QByteArray("ABCDEF\x83\x93Z"), QByteArray("ABCDEF\x83\x93")},
      {"half-width katakana are single bytes", QByteArray("\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9"),
       QByteArray("\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8")},
  };
  for (const auto& c : cases) EXPECT_EQ(MachineNameFor(c.logger), c.expected) << c.name;
}

TEST_F(WriteDownload, APathThatCannotBeCreatedFailsAndLeavesNothing) {
  ASSERT_TRUE(WriteAll(PathOf("plain-file"), "kept"));
  EXPECT_FALSE(Write(PathOf("no-such-folder/a.thc")));
  EXPECT_FALSE(Write(PathOf("plain-file/a.thc")));  // a file where the folder should be
  EXPECT_EQ(Entries(), QStringList{"plain-file"});
  EXPECT_EQ(ReadAll(PathOf("plain-file")), QByteArray("kept"));
}

TEST_F(WriteDownload, AFailedWriteKeepsTheFileThatWasThere) {
  const QString path = PathOf("logger.thc");
  ASSERT_TRUE(WriteAll(path, "earlier download"));
  {
    // The inner block lifts the limit before the second write below, which needs the room.
    FileSizeLimit limit(4096);  // the header fits, the first channel does not
    EXPECT_FALSE(Write(path));
  }
  EXPECT_EQ(ReadAll(path), QByteArray("earlier download"));
  EXPECT_EQ(Entries(), QStringList{"logger.thc"});

  // With room again the new file replaces it.
  ASSERT_TRUE(Write(path));
  EXPECT_TRUE(ReadDataFile(path).ok());
  EXPECT_EQ(Entries(), QStringList{"logger.thc"});
}

// Drives the writer by hand so that one channel is saved before the failure.
TEST_F(WriteDownload, ACloseAfterAFailedSaveCommitsNothing) {
  const QString path = PathOf("logger.thc");
  ASSERT_TRUE(WriteAll(path, "earlier download"));
  DataFileWriter writer;
  ASSERT_EQ(writer.WriteOpen(path), 1);
  writer.StartSetHeader();
  writer.RegistChannelNo(1);
  ASSERT_EQ(writer.SaveHeader(), 1);
  writer.StartSetRecord();
  writer.SetRawData(0, kRecords, co2_.data());
  ASSERT_EQ(writer.SaveChannel(), 1);
  {
    FileSizeLimit limit(4096);
    writer.StartSetRecord();
    writer.SetRawData(0, kRecords, temperature_.data());
    EXPECT_EQ(writer.SaveChannel(), 0);
  }
  // The limit is already lifted here, so Close could write again; it must still report 0 because a
  // save failed earlier.
  EXPECT_EQ(writer.Close(), 0);
  EXPECT_EQ(ReadAll(path), QByteArray("earlier download"));
  EXPECT_EQ(Entries(), QStringList{"logger.thc"});
}

// The inner block ends the writer's life before the folder is listed, so its destructor has to
// discard the unfinished file.
TEST_F(WriteDownload, AWriterDestroyedWithoutCloseLeavesNothing) {
  const QString path = PathOf("logger.thc");
  {
    DataFileWriter writer;
    ASSERT_EQ(writer.WriteOpen(path), 1);
    writer.StartSetHeader();
    ASSERT_EQ(writer.SaveHeader(), 1);
  }
  EXPECT_EQ(Entries(), QStringList());
}

TEST_F(WriteDownload, TooFewCodesForTheCountIsRefusedBeforeWriting) {
  // 7999 codes against a count of 8000: writing on would read past the end of the vector.
  co2_.resize(kRecords - 1);
  EXPECT_FALSE(Write(PathOf("short.thc")));
  EXPECT_EQ(Entries(), QStringList());
}
