// The current-data exchange file: its one line byte for byte, its name, the
// model it is written for, and its replacement while another reader polls it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <cstring>
#include <set>
#include <thread>

#include "app_prefs.h"
#include "aq50/le_bytes.h"
#include "exchange_file.h"
#include "sim_logger.h"
#include "date_time_text.h"

namespace aq50::monitor {
namespace {

// Zeroes the whole field first and copies at most N - 1 bytes, so the text always ends in a NUL. A
// longer text is cut without notice.
template <size_t N>
void Fill(std::array<char, N>& field, const char* bytes) {
  field.fill(0);
  std::memcpy(field.data(), bytes, std::min(std::strlen(bytes), N - 1));
}

// The device name carries quotes, a CR LF pair and a 0x01 byte. In the expected line the quotes
// stay unescaped and each of the three control bytes becomes one space. The model is a parameter
// so that a test can ask for a device that gets no file.
DeviceEntry Entry(uint16_t model = table::kModelCode) {
  DeviceEntry e = DeviceEntry::Initial();
  bytes::LeWriter w(e.table);
  w.U16(table::kModel, model);
  for (size_t k = 0; k < kChannels; ++k) w.U8(table::kChannel[k].kind, table::kKinds[k]);
  e.serial = 0x00AB12CD;
  e.SetDeviceName(QByteArray("Room \"A\"\r\n2F\x01"));
  Fill(e.ch1Name, "CO2");
  Fill(e.ch2Name, "\x89\xB7\x93\x78");  // 温度
  Fill(e.ch3Name, "RH");
  return e;
}

// Built from local time, so the formatted hour does not depend on the time zone of the machine
// running the tests.
qint64 Jan5() { return QDateTime(QDate(2014, 1, 5), QTime(9, 7, 3)).toSecsSinceEpoch(); }

class ExchangeFileTest : public ::testing::Test {
 protected:
  // The preference is set through a static call and outlives a single test object, so every test
  // starts from the same style.
  void SetUp() override { AppPrefs::setDateForm(0); }
  QByteArray Time() const { return FormatDateTime(Jan5(), kStoredDateForm).toLatin1(); }
};

TEST_F(ExchangeFileTest, OneLineOfEighteenQuotedFieldsInShiftJis) {
  // Time() uses the program's own formatter, so this literal prefix is what ties the expected line
  // to a known date layout.
  ASSERT_TRUE(Time().startsWith("2014-01-05")) << Time().constData();
  // Temperature and humidity codes are tenths offset by 1000: (1257 - 1000) / 10 = 25.7 and (1453
  // - 1000) / 10 = 45.3, while 850 is printed as it is. The literal is split after \xDF because C
  // is a hex digit and would be taken into the escape.
  const QByteArray expected = "\"KV_CDT\",\"AQ-50\",\"Room \"A\"  2F \",\"CO2\",\"850\",\"ppm\","
                              "\"\x89\xB7\x93\x78\",\"25.7\",\"\xDF" "C\",\"RH\",\"45.3\",\"%\",\"" +
                              Time() + "\",\"\",\"\",\"\",\"\",\"\"";
  EXPECT_EQ(ExchangeFileWriter::Line(Entry(), {850, 1257, 1453}, 0, Jan5()), expected);
}

TEST_F(ExchangeFileTest, TheTimeInTheGivenDateStyle) {
  const QByteArray line = ExchangeFileWriter::Line(Entry(), {850, 1257, 1453}, 0, Jan5(), 4);
  EXPECT_TRUE(line.contains(",\"Jan-5-2014 09:07:03\",")) << line.constData();
  test::TempDir dir;
  ExchangeFileWriter writer(QString::fromStdString(dir.path()));
  ASSERT_TRUE(writer.Write(Entry(), {850, 1257, 1453}, 0, Jan5(), 4));
  QFile file(writer.PathFor(Entry().serial));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file holds exactly the bytes of Line() for the same arguments, with no line ending added
  // by Write().
  EXPECT_EQ(file.readAll(), line);
}

TEST_F(ExchangeFileTest, FahrenheitAndFailedReadings) {
  // Code 1257 is 25.7 °C, and 25.7 * 1.8 + 32 = 78.26 rounds to 78.3. Humidity code 1995 would
  // give 99.5 by the offset alone, but 99.0 is expected.
  const QByteArray fahrenheit = ExchangeFileWriter::Line(Entry(), {850, 1257, 1995}, 1, Jan5());
  EXPECT_TRUE(fahrenheit.contains("\"78.3\",\"\xDF" "F\",\"RH\",\"99.0\",")) << fahrenheit.constData();
  // A failed channel keeps its name and unit and only its value turns into dashes, so the later
  // fields keep their positions.
  const QByteArray failed = ExchangeFileWriter::Line(Entry(), NoReading(), 0, Jan5());
  EXPECT_TRUE(failed.contains("\"CO2\",\"-----\",\"ppm\",\"\x89\xB7\x93\x78\",\"-----\",\"\xDF" "C\",\"RH\",\"-----\",\"%\",\"" +
                              Time() + "\""))
      << failed.constData();
  // A code that is no reading for its channel is "-----" too.
  const QByteArray invalid = ExchangeFileWriter::Line(Entry(), {0xE000, 2671, 1000}, 0, Jan5());
  // By the offset alone 2671 would read 167.1 and 1000 would read 0.0; neither may reach the file
  // as a number.
  EXPECT_EQ(invalid, failed);
}

TEST_F(ExchangeFileTest, NamedAfterTheIdAndWrittenOnlyForTheAq50) {
  // The ID is padded to eight upper-case hex digits; the second value covers the top of the
  // unsigned 32-bit range.
  EXPECT_EQ(ExchangeFileWriter::FileName(0xAB12CD), QStringLiteral("_KV_00AB12CD.CDT"));
  EXPECT_EQ(ExchangeFileWriter::FileName(0xFFFFFFFF), QStringLiteral("_KV_FFFFFFFF.CDT"));
  test::TempDir dir;
  const QString folder = QString::fromStdString(dir.path());
  ExchangeFileWriter writer(folder);
  EXPECT_FALSE(writer.Write(Entry(1125), {850, 1257, 1453}, 0, Jan5()));
  // Hidden files are listed too, so a leftover temporary with a leading dot would also be caught.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

  ASSERT_TRUE(writer.Write(Entry(), {850, 1257, 1453}, 0, Jan5()));
  QFile file(folder + "/_KV_00AB12CD.CDT");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), ExchangeFileWriter::Line(Entry(), {850, 1257, 1453}, 0, Jan5()));
  // An open QFile refuses a second open(), so it is closed before being reused to read the
  // rewritten file.
  file.close();
  // A rewrite replaces the whole content, also with a shorter line.
  ASSERT_TRUE(writer.Write(Entry(), NoReading(), 0, Jan5()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), ExchangeFileWriter::Line(Entry(), NoReading(), 0, Jan5()));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"_KV_00AB12CD.CDT"})
      << "no temporary is left behind";
}

TEST_F(ExchangeFileTest, AFailingFolderIsSkippedAndTheNextWriteRecovers) {
  test::TempDir dir;
  const QString folder = QString::fromStdString(dir.path()) + "/later";
  ExchangeFileWriter writer(folder);
  EXPECT_FALSE(writer.Write(Entry(), {850, 1257, 1453}, 0, Jan5()));
  // The same writer fails twice and must still succeed once the folder exists, so a failure may
  // not disable it. Write() does not create the folder itself.
  EXPECT_FALSE(writer.Write(Entry(), {850, 1257, 1453}, 0, Jan5()));
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(writer.Write(Entry(), {850, 1257, 1453}, 0, Jan5()));
  EXPECT_TRUE(QFileInfo::exists(folder + "/_KV_00AB12CD.CDT"));
}

// A symbolic link in the file's place, to a file of the user's or to nothing:
// the link is replaced by the exchange file, and what it led to is untouched.
TEST_F(ExchangeFileTest, ALinkInTheFilesPlaceIsReplacedNeverWrittenThrough) {
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
    test::TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    const QString victim = folder + "/notes.txt";
    if (!dangling) {
      QFile notes(victim);
      ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
      notes.write("precious");
    }
    const QString path = folder + "/_KV_00AB12CD.CDT";
    // The link is made at the exchange file's path and points to the victim, which in the dangling
    // case was never created.
    ASSERT_TRUE(QFile::link(victim, path));
    ExchangeFileWriter writer(folder);
    ASSERT_TRUE(writer.Write(Entry(), {850, 1257, 1453}, 0, Jan5()));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ExchangeFileWriter::Line(Entry(), {850, 1257, 1453}, 0, Jan5()));
    if (dangling) {
      EXPECT_FALSE(QFileInfo::exists(victim)) << "the link's target is not created";
    } else {
      QFile notes(victim);
      ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
      EXPECT_EQ(notes.readAll(), QByteArray("precious"));
    }
  }
}

// Another program polls the file while it is rewritten: every read is one of
// the complete lines written, never empty or cut, and no second file matching
// "_KV_*.CDT" ever shows up beside it.
TEST_F(ExchangeFileTest, AReaderPollingTheFileAlwaysSeesACompleteLine) {
  test::TempDir dir;
  const QString folder = QString::fromStdString(dir.path());
  ExchangeFileWriter writer(folder);
  const std::vector<ChannelCodes> readings = {{850, 1257, 1453}, NoReading(), {0x17D0, 2670, 1999}, {400, 280, 1001}};
  std::set<QByteArray> lines;
  // All lines use the same fixed time, so the set of valid contents is complete before the reader
  // starts. The reader then only looks things up in it, which needs no lock.
  for (const ChannelCodes& r : readings) lines.insert(ExchangeFileWriter::Line(Entry(), r, 0, Jan5()));
  // The file must exist before polling begins, because the reader counts a failed open as an
  // error.
  ASSERT_TRUE(writer.Write(Entry(), readings[0], 0, Jan5()));

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, bad{0}, strays{0};
  const QString path = folder + "/_KV_00AB12CD.CDT";
  std::thread reader([&] {
    const QRegularExpression exchangeName(QStringLiteral("^_KV_.*\\.CDT$"));
    while (!stop.load()) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) {
        // A moment without the file is as bad as a cut line, so deleting the old file before
        // putting the new one in place would fail here.
        ++bad;
        continue;
      }
      if (lines.count(file.readAll()) == 0) ++bad;
      ++reads;
      for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        // A temporary file may appear during a write, but only under a name that does not match
        // the exchange pattern.
        if (name != QStringLiteral("_KV_00AB12CD.CDT") && exchangeName.match(name).hasMatch()) ++strays;
      }
    }
  });
  // The index cycles through the four readings, so consecutive writes differ: i = 5 writes
  // readings[1].
  for (int i = 0; i < 1000; ++i) writer.Write(Entry(), readings[static_cast<size_t>(i) % readings.size()], 0, Jan5());
  stop = true;
  // The thread uses the local variables by reference, so it must end before they go out of scope
  // and before the counters are judged.
  reader.join();
  // Without at least one completed read, the zero counts below would prove nothing.
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(strays.load(), 0);
}

}  // namespace
}  // namespace aq50::monitor
