// Merging downloads into a logger's archive: where a download joins a
// segment and where it begins one of its own, and what a failed write leaves.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "archive_merge.h"
#include "data_file_reader.h"
#include "file_size_limit.h"

using namespace aq50::datafile;

namespace {

// Builds small archives and downloads whose record values reveal their position, merges them, and
// compares the segment index, start time, values and count of new records. A merge works in memory
// and returns a whole segment, which the last two tests write to disk and read back. Records makes
// the input, while Values and Range put the actual and expected values into the same form. Times
// are offsets from one fixed start, so a record's index times the interval gives its place on the
// grid.
constexpr int64_t kStart = 1700000000;

// A three-channel file whose record i carries the value first + i in every
// channel (each record told from every other by its value).
DataFile Records(int64_t start, uint32_t interval, uint16_t first, int count) {
  DataFile file;
  file.majorVersion = 1;
  file.registeredChannels = {1, 2, 3};
  for (uint16_t ch = 1; ch <= 3; ++ch) {
    DataChannel c;
    c.nameChannel = ch;
    c.machineChannel = ch;
    c.name = QByteArray("ch") + QByteArray::number(ch);
    c.machineName = "Lab";
    c.start.utcSeconds = start;
    c.interval = interval;
    // The channel's multiple of 10000 keeps channels apart: value 100 is stored as 10100, 20100
    // and 30100. The largest code used here, 30000 + 4099, still fits 16 bits.
    for (int i = 0; i < count; ++i) c.codes.push_back(static_cast<uint16_t>(first + i + ch * 10000));
    file.channels.push_back(c);
  }
  return file;
}

// Takes the first channel only and removes its offset of 10000, so the result can be compared with
// Range. The other channels need a check of their own.
std::vector<uint16_t> Values(const DataFile& file) {
  std::vector<uint16_t> out;
  for (const uint16_t code : file.channels.front().codes) out.push_back(static_cast<uint16_t>(code - 10000));
  return out;
}

std::vector<uint16_t> Range(uint16_t first, int count) {
  std::vector<uint16_t> out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<uint16_t>(first + i));
  return out;
}

// One download merged into the standard archive. The start and values are those of the merged
// segment, so for a joined download they include the archive's own records, and for a new segment
// just the download's.
struct MergeCase {
  const char* what;
  DataFile download;
  int segment;  // joined segment, -1 a new one
  int64_t start;
  std::vector<uint16_t> values;
  int64_t newRecords;
};

// The archive: segment 0, 60 s, values 100..119 from kStart; segment 1, 10 s,
// values 500..509 a day later.
std::vector<DataFile> Archive() { return {Records(kStart, 60, 100, 20), Records(kStart + 86400, 10, 500, 10)}; }

TEST(ArchiveMerge, JoinsWhatContinuesAndKeepsEverythingElseApart) {
  // Both times and values decide. A download at minute 15 with values 115 to 124 shares five
  // records with segment 0 and adds five. After the clock moved, values 104 to 133 still match 16
  // archived records and add 14, but a match of three records away from their times is not enough.
  const std::vector<MergeCase> cases = {
      {"straight after the last record", Records(kStart + 20 * 60, 60, 120, 5), 0, kStart, Range(100, 25), 5},
      {"overlapping, the start 7 s later than the grid", Records(kStart + 15 * 60 + 7, 60, 115, 10), 0, kStart,
       Range(100, 25), 5},
      {"overlapping, the start 25 s earlier", Records(kStart + 15 * 60 - 25, 60, 115, 10), 0, kStart, Range(100, 25), 5},
      {"nothing new", Records(kStart + 5 * 60, 60, 105, 10), 0, kStart, Range(100, 20), 0},
      {"reaching back before the segment", Records(kStart - 3 * 60, 60, 97, 6), 0, kStart - 180, Range(97, 23), 3},
      {"the other segment's interval", Records(kStart + 86400 + 100, 10, 510, 3), 1, kStart + 86400, Range(500, 13), 3},
      {"the clock moved an hour, the records tell where", Records(kStart + 3600 + 4 * 60, 60, 104, 30), 0, kStart,
       Range(100, 34), 14},
      {"a gap: records the logger lost", Records(kStart + 25 * 60, 60, 125, 5), -1, kStart + 25 * 60, Range(125, 5), 5},
      {"another interval", Records(kStart + 20 * 60, 120, 120, 5), -1, kStart + 20 * 60, Range(120, 5), 5},
      {"a restarted recording over the same times", Records(kStart + 10 * 60, 60, 900, 15), -1, kStart + 600,
       Range(900, 15), 15},
      {"too short an overlap away from the times", Records(kStart + 7200, 60, 110, 3), -1, kStart + 7200,
       Range(110, 3), 3},
  };
  const std::vector<DataFile> archive = Archive();
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ArchiveMerge merge = MergeIntoArchive(archive, c.download);
    EXPECT_EQ(merge.segment, c.segment);
    EXPECT_TRUE(IsSegment(merge.merged));
    EXPECT_EQ(merge.merged.channels.front().start.utcSeconds, c.start);
    EXPECT_EQ(Values(merge.merged), c.values);
    EXPECT_EQ(merge.newRecords, c.newRecords);
    // Every channel moved alike.
    for (size_t ch = 0; ch < merge.merged.channels.size(); ++ch) {
      // Values saw channel 1 only. This catches records put in front of one channel but not the
      // others, which would shift its values against their times.
      EXPECT_EQ(merge.merged.channels[ch].codes.front(), merge.merged.channels.front().codes.front() + ch * 10000);
    }
  }
}

TEST(ArchiveMerge, AnOverlapThatDiffersInOneChannelIsNotJoined) {
  DataFile download = Records(kStart + 15 * 60, 60, 115, 10);
  // Changes channel 3's third code from 30117 to 30116, inside the five shared records. Times and
  // the other two channels still agree, yet all ten records count as new.
  download.channels[2].codes[2] ^= 1;
  const ArchiveMerge merge = MergeIntoArchive(Archive(), download);
  EXPECT_EQ(merge.segment, -1);
  EXPECT_EQ(merge.newRecords, 10);
}

TEST(ArchiveMerge, AFileOfAnotherShapeIsNoSegment) {
  // Its first channel ends at 240 s, so the download at 300 s used below would continue it
  // exactly. Only the uneven length stands in the way of a join.
  DataFile uneven = Records(kStart, 60, 1, 5);
  uneven.channels[1].codes.pop_back();
  DataFile shifted = Records(kStart, 60, 1, 5);
  shifted.channels[2].start.utcSeconds += 60;
  for (const DataFile& file : {DataFile{}, Records(kStart, 0, 1, 5), uneven, shifted}) EXPECT_FALSE(IsSegment(file));
  // Such a file in the archive is passed over, never merged into.
  EXPECT_EQ(MergeIntoArchive({uneven}, Records(kStart + 300, 60, 6, 5)).segment, -1);
}

TEST(ArchiveMerge, AWrittenSegmentReadsBackAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.thc");
  const DataFile segment = MergeIntoArchive(Archive(), Records(kStart + 20 * 60, 60, 120, 5)).merged;
  QString error;
  ASSERT_TRUE(WriteSegmentFile(path, segment, &error)) << error.toStdString();
  const ReadResult read = ReadDataFile(path);
  ASSERT_TRUE(read.ok()) << read.errorText.toStdString();
  EXPECT_EQ(read.file.registeredChannels, segment.registeredChannels);
  ASSERT_EQ(read.file.channels.size(), 3u);
  for (size_t ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(read.file.channels[ch].codes, segment.channels[ch].codes);
    EXPECT_EQ(read.file.channels[ch].start.utcSeconds, kStart);
    EXPECT_EQ(read.file.channels[ch].interval, 60u);
    EXPECT_EQ(read.file.channels[ch].name, segment.channels[ch].name);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.thc"});
}

TEST(ArchiveMerge, AFailedWriteLeavesTheOldSegmentAndNoTemporary) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.thc");
  ASSERT_TRUE(WriteSegmentFile(path, Records(kStart, 60, 100, 20)));
  QFile before(path);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray old = before.readAll();
  before.close();

  // The codes alone take 4000 * 3 * 2 = 24000 bytes, far more than the limit below allows.
  const DataFile bigger = Records(kStart, 60, 100, 4000);
  QString error;
  {
    // The block confines the limit to this one write. The limit is set from the old file's size,
    // so that file by itself would fit.
    const aq50::test::FileSizeLimit limit(static_cast<rlim_t>(old.size() + 1000));
    ASSERT_TRUE(limit.ok());
    EXPECT_FALSE(WriteSegmentFile(path, bigger, &error));
  }
  EXPECT_FALSE(error.isEmpty());
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), old);
  // Hidden files are listed too, so a leftover temporary with a leading dot would show.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.thc"});
}

}  // namespace
