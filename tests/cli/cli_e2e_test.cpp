// The built aq50ctl against virtual loggers, as a user runs it: what it
// prints, what it writes, and its exit status. Every run gets the test's port
// folder, its own home and settings folder, and the time zone UTC+9.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "aq50/settings_table.h"
#include "commands.h"
#include "fixture.h"
#include "graph_model.h"
#include "sim_logger.h"
#include "text_width.h"
#include "aq50/reading_codes.h"
#include "aq50ctl_run.h"

namespace {

using aq50::test::PatternRecord;
using aq50::test::PortHolder;
using aq50::test::SimLogger;
using aq50::test::SimOptions;

// Bounds one process, not a whole test: each Aq50ctl call gets these two minutes afresh, and the
// terminal test hands the same limit to its own QProcess. A test with many runs can therefore last
// far longer than this before a hang shows.
constexpr int kRunTimeoutMs = 120000;
// 32400 s, added to an epoch value before it is formatted as UTC, which yields the wall clock of
// UTC+9 without asking the machine for its zone. It has to agree with the zone that Aq50ctl gives
// the tool.
constexpr int kJapanOffsetSeconds = 9 * 3600;
// A well-formed command that could not be carried out: a logger that is absent, busy or faulty, a
// target file that exists already, a damaged data file, or output that cannot be written.
constexpr int kExitFailure = 1;
// The command line itself has to change: conflicting or out-of-range options, an unknown command,
// a name the logger cannot take, or a choice that fits several loggers at once.
constexpr int kExitUsage = 2;

using Outcome = aq50::test::CliRun;

// GoogleTest builds a new fixture for each test, so port folder, home and scratch folder start out
// fresh there. Runs within one test share them: files, settings and the logger cache left by one
// run are seen by the next. Simulators are locals of the test body and so are gone before these
// folders are.
class Cli : public ::testing::Test {
 protected:
  // Reads home_ while the members are being built. C++ initialises members in the order of their
  // declaration, so home_ has to stay declared above config_, or this would use a folder object
  // that does not exist yet.
  Cli() : config_(QString::fromStdString(home_.path()) + QStringLiteral("/config")) {}

  // Runs aq50ctl with these arguments and waits for it to end; its stdout
  // goes to stdoutFile when one is named.
  Outcome Aq50ctl(const QStringList& args, const QByteArray& input = {}, const QString& stdoutFile = {}) {
    // The zone is in POSIX notation, where the sign counts hours west of Greenwich: JST-9 is
    // UTC+9, not UTC-9. The expected "+09:00" in the rows and monitor lines depends on it.
    return aq50::test::RunAq50ctl(aq50::test::Aq50ctlEnvironment(ports_.path(), home_.path(), QStringLiteral("JST-9")),
                                  args, kRunTimeoutMs, {input, stdoutFile});
  }

  // A setting of the main program, as its store keeps it on this system.
  void WriteSetting(const QString& key, int value) {
    // Has to come before the open below, because QFile creates a missing file but not its folders.
    // mkpath also succeeds when the folder is there already, so a test may call this more than
    // once.
    QDir().mkpath(config_ + QStringLiteral("/KORVELL CORPORATION"));
    QFile file(config_ + QStringLiteral("/KORVELL CORPORATION/Tavlo for Windows.conf"));
    // A failed ASSERT here leaves only this helper; the calling test goes on with the setting
    // unwritten. Append keeps what earlier calls wrote, and each call adds its own section header,
    // for example "[Settings]" and then "FilenameRule=0".
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(QStringLiteral("[Settings]\n%1=%2\n").arg(key).arg(value).toUtf8());
  }

  // Stays a std::string because the simulators and PortHolder take it in that form; the two below
  // are QStrings because tests join them into arguments and compare them with Qt paths.
  std::string portDir() const { return ports_.path(); }
  QString home() const { return QString::fromStdString(home_.path()); }
  QString scratch() const { return QString::fromStdString(scratch_.path()); }

 private:
  aq50::test::PortDir ports_;
  aq50::test::TempDir home_;
  // Kept apart from home_ so that a test can tell files written where it asked from files that the
  // tool puts under the home by itself.
  aq50::test::TempDir scratch_;
  QString config_;
};

// Empty pieces are dropped, so the final line end adds no entry: "a\nb\n" gives two lines, and
// empty output gives an empty list. Blank lines inside the text vanish as well, so the line counts
// in the tests are counts of non-empty lines.
QStringList Lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// The logger's recording start time, from its settings table.
int64_t StartTimeOf(SimLogger& sim) {
  // The reply is "ok " followed by the table in hex, so the payload starts at character 3; 192
  // bytes make 384 hex digits. The checks are EXPECT rather than ASSERT because a fatal assertion
  // cannot be used in a function that returns a value.
  const std::string reply = sim.Control("get table");
  EXPECT_EQ(reply.substr(0, 3), "ok ") << reply;
  const QByteArray table = QByteArray::fromHex(QByteArray::fromStdString(reply.substr(3)));
  EXPECT_EQ(table.size(), 192);
  uint64_t start = 0;
  // The time is stored with its lowest byte first in table bytes 2 to 9, so the loop starts at
  // byte 9 and shifts its way down. Bytes 10 27 followed by six zeros give 0x2710 = 10000. The
  // cast to uint8_t matters: char may be signed, and a byte such as 0xF4 would otherwise fill the
  // upper bits with ones.
  for (int i = 7; i >= 0; --i) start = (start << 8) | static_cast<uint8_t>(table.at(2 + i));
  return static_cast<int64_t>(start);
}

// Record i of the preload pattern as its CSV row, worked out here from the
// codes: CO2 below 4096 ppm is its own code; temperature and humidity are
// value × 10 + 1000.
QString ExpectedRow(int64_t start, int i) {
  const aq50::test::Record r = PatternRecord(i);
  // Records lie 60 s apart. With start 0 and i = 1 the sum is 60 + 32400 = 32460 s, printed as
  // 1970-01-01T09:01:00. Formatting in Qt::UTC keeps the test machine's own zone from shifting it
  // a second time, and int64_t{60} makes the multiplication 64-bit.
  const QString time = QDateTime::fromSecsSinceEpoch(start + int64_t{60} * i + kJapanOffsetSeconds, Qt::UTC)
                           .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                       QStringLiteral("+09:00");
  // Splits tenths into whole and fraction with integers, so no rounding is involved: code 1234
  // leaves 234, printed as 23.4. This form holds for codes of 1000 and up, since a negative
  // remainder would put a minus sign after the point; the preload pattern has to stay in that
  // range.
  const int t = r.temperature - 1000;
  const int h = r.humidity - 1000;
  return QStringLiteral("%1,%2,%3.%4,%5.%6").arg(time).arg(r.co2).arg(t / 10).arg(t % 10).arg(h / 10).arg(h % 10);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // An open failure is recorded but does not stop the test; the caller then gets an empty array,
  // so a comparison with expected content fails as well.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// Everything in a folder, hidden entries too, in code-point order.
QStringList Entries(const QString& folder) {
  // Hidden is needed to see entries such as .cache; without it a stray dot file would go unnoticed
  // by the tests that list whole folders.
  QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  // QDir sorts without regard to case by default, while this sort goes by code point: '.' before
  // capitals before small letters. That is why the tests expect .cache, Documents, config in this
  // order.
  names.sort();
  return names;
}

// "key: value" lines of `info`.
std::map<QString, QString> InfoFields(const QString& out) {
  std::map<QString, QString> fields;
  for (const QString& line : Lines(out)) {
    // Cuts at the first colon, so a value that has colons of its own, such as a time of day, stays
    // whole. A line without a colon (-1) or with nothing before it (0) is left out, and a repeated
    // key keeps its last value.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon > 0) fields[line.left(colon)] = line.mid(colon + 1).trimmed();
  }
  return fields;
}

TEST_F(Cli, ListShowsEveryLoggerWithPortIdNameStateRecordsAndBattery) {
  SimOptions lab;
  lab.com = 2;
  lab.name = "Lab-1";
  lab.records = 1440;
  lab.recording = true;
  // The long interval keeps the count still while the test runs: 1440 preloaded records plus the
  // one taken at the start make 1441, and another record in between would break the comparison.
  lab.extraArgs = {"--interval", "3600"};  // the next record is an hour away
  SimLogger recording(portDir(), lab);
  SimOptions office;
  office.com = 7;
  office.id = 0x00A5BEEF;
  office.name = "\x89\xB7\x93\x78\x8C\x76";  // 温度計 in Shift_JIS
  SimLogger idle(portDir(), office);
  // The simulator takes the battery in hundredths of a volt, so 287 has to appear as 2.87 V. The
  // other logger keeps its default, which the list shows as 3.00 V.
  idle.ControlOk("set battery 287");

  const Outcome run = Aq50ctl({QStringLiteral("list")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = Lines(run.out);
  // Header plus two loggers. It is an ASSERT because the lines are indexed below.
  ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
  // Splitting at runs of blanks makes the comparison independent of the column padding. It also
  // parts "3.00 V" into two cells, so a row with a battery value has eight cells under a header of
  // seven; the names used here must hold no blank.
  const QRegularExpression blanks(QStringLiteral("\\s+"));
  EXPECT_EQ(lines[0].split(blanks), QStringList({"PORT", "ID", "MODEL", "NAME", "STATE", "RECORDS", "BATTERY"}));
  // Started with --recording: the preload and one record at once.
  EXPECT_EQ(lines[1].split(blanks), QStringList({"COM2", "00A50001", "AQ-50", "Lab-1", "recording", "1441", "3.00", "V"}));
  EXPECT_EQ(lines[2].split(blanks),
            QStringList({"COM7", "00A5BEEF", "AQ-50", QStringLiteral("温度計"), "stopped", "0", "2.87", "V"}));
}

// The list runs the detection's identification scan: a logger whose table
// cannot be read is named with the failure and listed without state or
// battery, another model is listed without being read, and the rest of the
// ports are still scanned.
TEST_F(Cli, ListNamesALoggerWhoseTableFailsAndListsAnotherModelUnread) {
  SimOptions broken;
  broken.com = 1;
  broken.id = 0x00A50002;
  broken.name = "Broken";
  broken.records = 12;
  // The identification passes; every table read after it is refused.
  broken.faults = {"kind=status,value=0x15,cmd=0x55,skip=3,count=0"};
  SimLogger refusing(portDir(), broken);
  SimOptions other;
  other.com = 2;
  other.id = 0x00A50003;
  other.name = "Other";
  // Makes this simulator report model code 1200. The list then prints "model 1200" in place of a
  // model name, which splits into two cells, and a dash each for state, records and battery.
  other.extraArgs = {"--model", "1200"};
  SimLogger foreign(portDir(), other);
  SimOptions good;
  good.com = 3;
  good.name = "Good";
  SimLogger fine(portDir(), good);
  fine.ControlOk("set battery 301");

  const Outcome run = Aq50ctl({QStringLiteral("list")});
  // One unreadable logger makes the whole command fail, yet the table is still printed in full.
  // Scripts can therefore rely on the status, and people still see the other loggers.
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(run.err.startsWith(QLatin1String("aq50ctl: 00A50002: "))) << run.err.toStdString();
  const QStringList lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
  const QRegularExpression blanks(QStringLiteral("\\s+"));
  // The record count of 12 is known although the table could not be read, so it is shown; state
  // and battery, which need the table, become dashes. With a single dash for the battery this row
  // has seven cells.
  EXPECT_EQ(lines[1].split(blanks), QStringList({"COM1", "00A50002", "AQ-50", "Broken", "-", "12", "-"}));
  EXPECT_EQ(lines[2].split(blanks), QStringList({"COM2", "00A50003", "model", "1200", "Other", "-", "-", "-"}));
  EXPECT_EQ(lines[3].split(blanks), QStringList({"COM3", "00A50001", "AQ-50", "Good", "stopped", "0", "3.01", "V"}));
}

TEST_F(Cli, SeveralLoggersNeedAnIdOrAll) {
  SimOptions first;
  first.com = 1;
  SimLogger a(portDir(), first);
  SimOptions second;
  second.com = 2;
  // The first logger keeps the default ID 00A50001, so the second needs one of its own: the
  // refusal below has to name two different IDs.
  second.id = 0x00A50002;
  SimLogger b(portDir(), second);

  const Outcome run = Aq50ctl({QStringLiteral("download"), QStringLiteral("--out"), scratch()});
  EXPECT_EQ(run.exitCode, kExitUsage);
  EXPECT_TRUE(run.err.contains(QStringLiteral("00A50001, 00A50002"))) << run.err.toStdString();
  // The choice is refused before any transfer starts, so there is neither a path on stdout nor a
  // file in the folder.
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_TRUE(QDir(scratch()).isEmpty());
}

TEST_F(Cli, InfoDecodesTheSettingsTable) {
  SimOptions options;
  options.name = "Lab-1";
  SimLogger sim(portDir(), options);
  // "set table" takes a byte offset and the new bytes in hex. Numbers of two bytes have their low
  // byte first: 5A 00 is 0x005A = 90.
  sim.ControlOk("set table 0 5A00");        // interval 90 s
  sim.ControlOk("set table 11 00");         // endless
  // The first byte is the judging time, then come the lower and the upper limit: 05, 90 01 =
  // 0x0190 = 400 and E8 03 = 0x03E8 = 1000. CO2 codes this small are the ppm value itself.
  sim.ControlOk("set table 17 059001E803");  // CO2: 5 min, 400 to 1000 ppm
  // Same layout as for CO2, but a judging time of 0 means 30 s rather than 0 min. The limits are
  // temperature codes: E8 03 = 1000 gives 0.0 °C, and 14 05 = 0x0514 = 1300 gives (1300 - 1000) /
  // 10 = 30.0 °C.
  sim.ControlOk("set table 22 00E8031405");  // temperature: 30 s, 0.0 to 30.0 °C
  sim.ControlOk("set table 37 01");         // power saving
  sim.ControlOk("set table 41 0102");       // °F, humidity only
  sim.ControlOk("set table 44 01");         // buttons locked
  sim.ControlOk("set table 166 00");        // no infrared
  // Slope in thousandths, then a signed intercept: 1A 04 = 0x041A = 1050 gives 1.050, and F4 FF =
  // 0xFFF4 is -12 as a signed 16-bit number. Read without the sign it would come out as 65524 ppm.
  sim.ControlOk("set table 172 1A04F4FF");  // CO2: slope 1.050, intercept -12 ppm
  // The temperature intercept counts thousandths of a degree, unlike the whole ppm of CO2: F4 01 =
  // 0x01F4 = 500 is +0.500 °C.
  sim.ControlOk("set table 184 E803F401");  // temperature: slope 1.000, intercept +0.500

  // The ID is typed in small letters on purpose: it has to match 00A50001 whatever the case of its
  // hex digits.
  const Outcome run = Aq50ctl({QStringLiteral("info"), QStringLiteral("00a50001")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const std::map<QString, QString> fields = InfoFields(run.out);
  // Fields that the tool prints beyond these are not compared here. Two expectations go together:
  // the LCD unit is °F, yet limits and correction stay in °C, because that setting concerns the
  // logger's display and not this output. The humidity entries show "none" as nothing was set for
  // them.
  const std::map<QString, QString> expected = {
      {"ID", "00A50001"},
      {"model", "AQ-50"},
      {"name", "Lab-1"},
      {"channel 1 name", "CO2"},
      {"channel 2 name", "Temp"},
      {"channel 3 name", "Humidity"},
      {"interval", "1 min 30 s"},
      {"start mode", "immediate"},
      {"record mode", "endless (overwrites the oldest)"},
      {"records held", "0"},
      {"state", "stopped"},
      {"limits CO2", "lower 400 ppm, upper 1000 ppm, judged after 5 min"},
      {"limits temperature", QStringLiteral("lower 0.0 °C, upper 30.0 °C, judged after 30 s")},
      {"limits humidity", "none"},
      {"correction CO2", "slope 1.050, intercept -12 ppm"},
      {"correction temperature", QStringLiteral("slope 1.000, intercept +0.500 °C")},
      {"correction humidity", "none"},
      {"LCD unit", QStringLiteral("°F")},
      {"LCD display", "humidity only"},
      {"button lock", "on"},
      {"power saving", "on"},
      {"infrared", "not allowed"},
      {"battery", "3.00 V (level fine)"},
  };
  for (const auto& [key, value] : expected) {
    const auto found = fields.find(key);
    // Has to be fatal for the test, since the next line dereferences the iterator, which would be
    // the end iterator for a missing key.
    ASSERT_NE(found, fields.end()) << key.toStdString() << " missing in\n" << run.out.toStdString();
    EXPECT_EQ(found->second, value) << key.toStdString();
  }
}

TEST_F(Cli, DownloadWithCsvHoldsEveryRecordWithItsTimeAndValues) {
  constexpr int kRecords = 1440;
  SimOptions options;
  options.com = 3;
  options.name = "Lab-1";
  options.records = kRecords;
  SimLogger sim(portDir(), options);
  // The expected times are derived from the simulator's own table rather than from the clock, so
  // the comparison does not depend on when the test runs.
  const int64_t start = StartTimeOf(sim);
  // This folder does not exist yet, so the download also has to create it.
  const QString out = scratch() + QStringLiteral("/data");

  const Outcome run = Aq50ctl({QStringLiteral("download"), QStringLiteral("--csv"), QStringLiteral("--out"), out});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList paths = Lines(run.out);
  ASSERT_EQ(paths.size(), 2) << run.out.toStdString();
  EXPECT_TRUE(paths[0].endsWith(QStringLiteral(".thc")));
  // chopped(4) removes ".thc". The CSV has to carry the same base name as its data file, and its
  // path is printed second.
  EXPECT_EQ(paths[1], paths[0].chopped(4) + QStringLiteral(".csv"));
  for (const QString& path : paths) {
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(out).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("00A50001_"))) << path.toStdString();
  }

  const QStringList rows = QString::fromUtf8(ReadAll(paths[1])).split(QLatin1Char('\n'));
  ASSERT_EQ(rows.size(), kRecords + 2);  // header, the records, and the empty piece after the last line end
  EXPECT_EQ(rows.front(), QStringLiteral("time,co2_ppm,temperature_c,humidity_rh"));
  EXPECT_TRUE(rows.back().isEmpty());
  int wrong = 0;
  for (int i = 0; i < kRecords; ++i) {
    // The order of the two operands matters: wrong goes up for a mismatching row only, and the
    // first three are reported in detail. A shift that spoils all 1440 rows thus gives three
    // messages, and the final check on wrong still shows the full count.
    if (rows[i + 1] != ExpectedRow(start, i) && ++wrong <= 3) {
      ADD_FAILURE() << "record " << i << ": " << rows[i + 1].toStdString() << " expected "
                    << ExpectedRow(start, i).toStdString();
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Cli, ExportOfTheDataFileEqualsTheDownloadsCsv) {
  SimOptions options;
  options.records = 300;
  SimLogger sim(portDir(), options);
  const Outcome download =
      Aq50ctl({QStringLiteral("download"), QStringLiteral("--csv"), QStringLiteral("--out"), scratch()});
  ASSERT_EQ(download.exitCode, 0) << download.err.toStdString();
  const QStringList paths = Lines(download.out);
  ASSERT_EQ(paths.size(), 2);
  const QByteArray csv = ReadAll(paths[1]);

  const Outcome toStdout = Aq50ctl({QStringLiteral("export"), paths[0], QStringLiteral("-o"), QStringLiteral("-")});
  ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err.toStdString();
  // The captured output was decoded to text, so it is encoded again for a comparison of bytes with
  // the file.
  EXPECT_EQ(toStdout.out.toUtf8(), csv);

  const QString elsewhere = scratch() + QStringLiteral("/exported");
  const Outcome toFolder =
      Aq50ctl({QStringLiteral("export"), QStringLiteral("--csv"), paths[0], QStringLiteral("--out-dir"), elsewhere});
  ASSERT_EQ(toFolder.exitCode, 0) << toFolder.err.toStdString();
  // With an output folder the CSV takes its name from the data file, so it matches the name that
  // the download's own CSV got.
  const QString exported = elsewhere + QLatin1Char('/') + QFileInfo(paths[1]).fileName();
  EXPECT_EQ(Lines(toFolder.out), QStringList{exported});
  EXPECT_EQ(ReadAll(exported), csv);
}

// A CO2 code from 0xE000 up is no reading anywhere: not in the CSV export, not
// on the viewer's graph, not as a live value. The raw decoder that limit texts
// and the link library's published conversion use still gives it a number.
TEST_F(Cli, ACo2CodeFrom0xE000IsNoReadingInExportGraphOrLiveValue) {
  aq50::graph::test::Fixture fixture;
  // The middle record has the lowest code that is no reading, and the last one has the highest
  // code that still is one. Temperature and humidity are constant and valid, so any gap in the
  // results can come from CO2 alone.
  fixture.co2 = {0x0190, 0xE000, 0xDFFF};
  fixture.temperature = {1200, 1200, 1200};
  fixture.humidity = {1500, 1500, 1500};
  const QString path = scratch() + QStringLiteral("/edge.thc");
  ASSERT_TRUE(aq50::graph::test::WriteFixture(path, fixture));

  const Outcome exported = Aq50ctl({QStringLiteral("export"), path, QStringLiteral("-o"), QStringLiteral("-")});
  ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
  const QStringList rows = Lines(exported.out);
  ASSERT_EQ(rows.size(), 4) << exported.out.toStdString();
  QStringList co2Cells;
  // Starts at 1 to skip the header. value(1) is the CO2 column and gives an empty string instead
  // of failing when a row is too short.
  for (qsizetype i = 1; i < rows.size(); ++i) co2Cells << rows[i].split(QLatin1Char(',')).value(1);
  // The record without a reading keeps its row and has an empty cell, so times stay complete. The
  // code 0xDFFF is exported as -32: an odd-looking value is passed on as long as its code counts
  // as a reading.
  EXPECT_EQ(co2Cells, (QStringList{QStringLiteral("400"), QString(), QStringLiteral("-32")}));

  const aq50::graph::LoadResult graph = aq50::graph::LoadGraphFile(path);
  ASSERT_TRUE(graph.ok()) << graph.message.toStdString();
  // Points into the channels owned by graph, so it is valid for as long as graph is. It stays null
  // when the file has no CO2 channel, which the assertion after the loop catches before it is
  // used.
  const aq50::graph::ChannelSeries* co2 = nullptr;
  for (const auto& channel : graph.file->channels) {
    if (channel.quantity == aq50::graph::Quantity::kCo2) co2 = &channel;
  }
  ASSERT_NE(co2, nullptr);
  // Three records with two values, split at the gap into two runs of one point each: 400 and -32.
  // Joining them would draw a line through a moment that has no reading.
  EXPECT_EQ(co2->recordCount, 3u);
  EXPECT_EQ(co2->valueCount, 2u);
  EXPECT_EQ(co2->runs.size(), 2u);  // the record without a reading breaks the line

  EXPECT_FALSE(aq50::reading::IsReading(0xE000, aq50::table::kKindCo2));
  EXPECT_TRUE(aq50::reading::IsReading(0xDFFF, aq50::table::kKindCo2));
  // The decoder itself does not filter: it returns a number for this code too. Code that shows
  // live or recorded values has to ask IsReading first, or -262144 would appear as ppm.
  EXPECT_EQ(aq50::reading::DecodeCo2(0xE000), -262144);
}

TEST_F(Cli, ExportRefusesWhatIsNotADataFile) {
  const QString bogus = scratch() + QStringLiteral("/notes.thc");
  QFile file(bogus);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a data file\n");
  // Closing flushes Qt's buffer; without it the tool, a separate process, might find an empty
  // file.
  file.close();
  const Outcome run = Aq50ctl({QStringLiteral("export"), bogus});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("aq50ctl: ") + bogus + QStringLiteral(": "))) << run.err.toStdString();
  // Without -o the CSV would go beside the data file under its base name, so this is where a
  // wrongly created one would appear.
  EXPECT_FALSE(QFile::exists(scratch() + QStringLiteral("/notes.csv")));
}

// -o names a file (never a folder), an existing CSV is replaced only with
// --force, and a missing data file is a failed file, not wrong usage.
TEST_F(Cli, ExportWritesTheNamedFileAndReplacesOnlyWhenForced) {
  aq50::graph::test::Fixture fixture;
  fixture.co2 = {0x0190, 0x0191};
  fixture.temperature = {1200, 1201};
  fixture.humidity = {1500, 1501};
  const QString data = scratch() + QStringLiteral("/x.thc");
  ASSERT_TRUE(aq50::graph::test::WriteFixture(data, fixture));
  // The stdout export serves as the reference for the file exports that follow, so the test does
  // not repeat the CSV format.
  const Outcome reference = Aq50ctl({QStringLiteral("export"), data, QStringLiteral("-o"), QStringLiteral("-")});
  ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();

  const QString target = scratch() + QStringLiteral("/y.csv");
  const Outcome first = Aq50ctl({QStringLiteral("export"), data, QStringLiteral("-o"), target});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  ASSERT_TRUE(QFileInfo(target).isFile());
  EXPECT_EQ(ReadAll(target), reference.out.toUtf8());
  EXPECT_EQ(Lines(first.out), QStringList{target});

  QFile mine(target);
  // WriteOnly truncates, so the CSV is replaced by text that the tool would not produce. If this
  // text survives the refused run, the target was not opened for writing before the check.
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("my own notes\n");
  mine.close();
  const Outcome again = Aq50ctl({QStringLiteral("export"), data, QStringLiteral("-o"), target});
  EXPECT_EQ(again.exitCode, kExitFailure);
  EXPECT_EQ(again.err, QStringLiteral("aq50ctl: ") + target + QStringLiteral(": exists; use --force to replace it\n"));
  EXPECT_EQ(ReadAll(target), QByteArray("my own notes\n"));
  const Outcome besideAgain = Aq50ctl({QStringLiteral("export"), data});  // x.csv does not exist yet
  EXPECT_EQ(besideAgain.exitCode, 0) << besideAgain.err.toStdString();
  // The same command as just before, now refused: the earlier run created x.csv, and the rule
  // against replacing holds for the default name as well as for one given with -o.
  EXPECT_EQ(Aq50ctl({QStringLiteral("export"), data}).exitCode, kExitFailure);

  const Outcome forced = Aq50ctl({QStringLiteral("export"), data, QStringLiteral("-o"), target, QStringLiteral("--force")});
  ASSERT_EQ(forced.exitCode, 0) << forced.err.toStdString();
  EXPECT_EQ(ReadAll(target), reference.out.toUtf8());

  const QString missing = scratch() + QStringLiteral("/none.thc");
  const Outcome absent = Aq50ctl({QStringLiteral("export"), missing});
  EXPECT_EQ(absent.exitCode, kExitFailure);
  EXPECT_TRUE(absent.err.startsWith(QStringLiteral("aq50ctl: ") + missing + QStringLiteral(": "))) << absent.err.toStdString();
}

TEST_F(Cli, DownloadOfAnUnknownIdFailsAndWritesNothing) {
  SimOptions options;
  options.records = 10;
  SimLogger sim(portDir(), options);
  // The ID is well formed but belongs to no connected logger, so the run ends with status 1 and
  // not 2. The message lists the IDs that are connected so that the user can correct it.
  const Outcome run = Aq50ctl({QStringLiteral("download"), QStringLiteral("0000BEEF"), QStringLiteral("--out"), scratch()});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_EQ(run.err, QStringLiteral("aq50ctl: 0000BEEF: no such logger connected (connected: 00A50001)\n"));
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_TRUE(QDir(scratch()).isEmpty());
}

TEST_F(Cli, WrongUsageExitsWithTwoAndSaysWhy) {
  // No simulator is started in this test, so the tool has to reject these lines from the arguments
  // alone. NaN needs its own cases: it compares false with both bounds, so a check of the form
  // "below minimum or above maximum" would let it through.
  const struct {
    QStringList args;
    const char* said;  // a piece of stderr
  } cases[] = {
      {{"download", "00A50001", "--all"}, "not both"},
      {{"download", "--hours", "0"}, "--hours"},
      {{"download", "--hours", "100000"}, "--hours"},
      {{"monitor", "--interval", "0.1"}, "'0.1' is outside 0.5 to 86400"},
      {{"download", "--hours", "abc"}, "'abc' is not a whole number of hours"},
      {{"monitor", "--count", "-1"}, "'-1' is outside 0 to"},
      {{"monitor", "--interval", "x"}, "'x' is not a number of seconds"},
      {{"monitor", "--interval", "nan"}, "'nan' is outside 0.5 to 86400"},
      {{"monitor", "--interval", "inf"}, "'inf' is outside 0.5 to 86400"},
      {{"monitor", "--interval", "-0.5"}, "'-0.5' is outside 0.5 to 86400"},
      {{"--wait", "nan", "list"}, "'nan' is outside 0 to 3600"},
      {{"export"}, "FILE"},
      {{"export", "a.thc", "b.thc", "-o", "c.csv"}, "--out-dir"},
      {{"export", "a.thc", "-o", "c.csv", "--out-dir", "d"}, "not both"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"lsit"}, "unknown command 'lsit'"},
      {{"help", "lsit"}, "unknown command 'lsit'"},
  };
  for (const auto& c : cases) {
    const Outcome run = Aq50ctl(c.args);
    EXPECT_EQ(run.exitCode, kExitUsage) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("aq50ctl: "))) << run.err.toStdString();
    // A message a person reads: its first line is short.
    EXPECT_LT(run.err.section(QLatin1Char('\n'), 0, 0).size(), 160) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << c.args.join(' ').toStdString() << ": " << run.err.toStdString();
  }
}

TEST_F(Cli, HelpAndVersionSucceed) {
  for (const char* command : {"list", "info", "download", "export", "monitor"}) {
    const Outcome run = Aq50ctl({QLatin1String(command), QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0) << command;
    EXPECT_TRUE(run.out.contains(QLatin1String(command))) << run.out.toStdString();
  }
  // "help COMMAND" is "COMMAND --help"; help alone and a bare aq50ctl give
  // the summary of every command.
  for (const char* command : {"start", "autocal"}) {
    // A run each for both spellings: comparing their whole output keeps the two ways to the help
    // from drifting apart.
    const Outcome help = Aq50ctl({QStringLiteral("help"), QLatin1String(command)});
    EXPECT_EQ(help.exitCode, 0) << command;
    EXPECT_EQ(help.out, Aq50ctl({QLatin1String(command), QStringLiteral("--help")}).out) << command;
  }
  const Outcome summary = Aq50ctl({QStringLiteral("--help")});
  // The empty list is a bare aq50ctl. It succeeds with the summary and does not count as wrong
  // usage.
  for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("help")}}) {
    const Outcome run = Aq50ctl(args);
    EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString();
    EXPECT_EQ(run.out, summary.out) << args.join(' ').toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Subcommands:")));
  }
  const Outcome version = Aq50ctl({QStringLiteral("--version")});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.startsWith(QStringLiteral("aq50ctl "))) << version.out.toStdString();
}

TEST_F(Cli, AHostileLoggerNameWritesInsideTheFolder) {
  // Has to be written before the first run. With the logger's name at the front of the file name,
  // its "../" parts stand where they could change the folder, which is what this test is about.
  WriteSetting(QStringLiteral("FilenameRule"), 0);  // the logger name first
  SimOptions options;
  options.name = "../../x";
  options.records = 5;
  SimLogger sim(portDir(), options);
  const QString base = home() + QStringLiteral("/Documents/Korvell Corp/Tavlo for Windows");
  // Two places are tried: a nested folder that does not exist yet, and the default save folder,
  // which is named after the logger's ID and not after its name.
  const struct {
    const char* what;
    QStringList args;
    QString folder;
  } cases[] = {
      {"a folder given", {"download", "--out", scratch() + QStringLiteral("/a/b")}, scratch() + QStringLiteral("/a/b")},
      {"the logger's save folder", {"download"}, base + QStringLiteral("/00A50001")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = Aq50ctl(c.args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList paths = Lines(run.out);
    ASSERT_EQ(paths.size(), 1);
    // If a slash of the name had remained in the file name, the path would be resolved to a
    // different folder and this comparison would fail.
    EXPECT_EQ(QFileInfo(paths[0]).absolutePath(), c.folder);
    EXPECT_TRUE(QFileInfo(paths[0]).isFile());
    EXPECT_EQ(Entries(c.folder).size(), 1) << Entries(c.folder).join(' ').toStdString();
  }
  // Nothing landed beside the folders or above them.
  EXPECT_EQ(Entries(scratch()), QStringList{"a"});
  EXPECT_EQ(Entries(scratch() + QStringLiteral("/a")), QStringList{"b"});
  EXPECT_EQ(Entries(base), QStringList{"00A50001"});
  // Beside them only the cache of the loggers found, for shell completion.
  EXPECT_EQ(Entries(home()), QStringList({".cache", "Documents", "config"}));
  EXPECT_EQ(Entries(home() + QStringLiteral("/.cache/aq50ctl")), QStringList{"loggers"});
}

TEST_F(Cli, MonitorPrintsOneLinePerReading) {
  SimOptions options;
  SimLogger sim(portDir(), options);
  // The first case decodes to 5000 ppm, (1234 - 1000) / 10 = 23.4 and (1567 - 1000) / 10 = 56.7.
  // In the second, 0xF000 lies above the last valid CO2 code and 0xEEEE is no reading for the
  // other two channels, so each value becomes a dash in its unchanged column.
  const struct {
    const char* codes;
    const char* values;
  } cases[] = {
      {"0x19C4 1234 1567", "CO2  5000 ppm   23.4 °C   56.7 %RH"},
      {"0xF000 0xEEEE 0xEEEE", "CO2     - ppm      - °C      - %RH"},
  };
  for (const auto& c : cases) {
    sim.ControlOk(std::string("set current ") + c.codes);
    // Half a second is the shortest interval the tool accepts, which keeps two readings quick. The
    // current values were set before the run, so both lines have to show the same numbers.
    const Outcome run = Aq50ctl({QStringLiteral("monitor"), QStringLiteral("--count"), QStringLiteral("2"),
                             QStringLiteral("--interval"), QStringLiteral("0.5")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    // The date is checked by its shape, as it comes from the real clock. The values are escaped
    // because they hold dots, which would match any character in a pattern, and the anchors leave
    // no room for extra text on the line.
    const QRegularExpression line(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\+09:00  ") +
                                  QRegularExpression::escape(QString::fromUtf8(c.values)) + QLatin1Char('$'));
    for (const QString& l : lines) EXPECT_TRUE(line.match(l).hasMatch()) << l.toStdString();
  }
}

TEST_F(Cli, ALoggerFaultEndsWithItsCodeAndMeaning) {
  // Each args list ends with an option that still lacks its value; the loop adds it. The folder
  // cannot stand in the table by itself for all cases, since monitor needs a number in the same
  // place.
  const struct {
    const char* what;
    QStringList args;
    const char* fault;
    const char* said;
  } cases[] = {
      {"transfer header unanswered", {"download", "--out"}, "kind=no-answer,cmd=0x40,count=0",
       "aq50ctl: 00A50001: no answer from the logger (-6)\n"},
      {"data block out of sequence", {"download", "--out"}, "kind=seq,skip=1",
       "aq50ctl: 00A50001: a data block arrived out of sequence (-13)\n"},
      {"live readings damaged", {"monitor", "--count"}, "kind=bad-sum,cmd=0x33,count=0",
       "aq50ctl: 00A50001: the logger's answer is damaged (checksum) (-12)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimOptions options;
    options.records = 500;
    options.faults = {c.fault};
    // Declared inside the loop, so each case gets a new simulator with its own fault and a fresh
    // fault counter. It is destroyed at the end of the round, which frees the port for the next
    // one.
    SimLogger sim(portDir(), options);
    // The last argument: the folder of --out, or the count of --count.
    const QString last = c.args.back() == QStringLiteral("--out") ? scratch() : QStringLiteral("2");
    const Outcome run = Aq50ctl(c.args + QStringList{last});
    EXPECT_EQ(run.exitCode, kExitFailure);
    EXPECT_TRUE(run.err.startsWith(QLatin1String(c.said))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    // A transfer that breaks off, even after data has begun to arrive, must leave no partial file
    // behind.
    EXPECT_TRUE(QDir(scratch()).isEmpty());
  }
}

QJsonDocument Json(const Outcome& run) {
  // When parsing fails, fromJson gives a null document whose array() and object() are empty. The
  // failure is recorded here with the raw text, and callers can go on without a crash.
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << run.out.toStdString();
  return document;
}

// The machine-readable list and info: the same facts as the table and the
// lines, under the documented keys; a logger not read has nulls.
TEST_F(Cli, ListAndInfoAsJsonHoldWhatTheTextShows) {
  SimOptions lab;
  lab.com = 2;
  lab.name = "Lab-1";
  lab.records = 30;
  SimLogger a(portDir(), lab);
  a.ControlOk("set battery 287");
  SimOptions office;
  office.com = 5;
  office.id = 0x00A5BEEF;
  office.name = "\x89\xB7\x93\x78\x8C\x76";  // 温度計 in Shift_JIS
  SimLogger b(portDir(), office);

  const Outcome list = Aq50ctl({QStringLiteral("list"), QStringLiteral("--json")});
  ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
  const QJsonArray loggers = Json(list).array();
  ASSERT_EQ(loggers.size(), 2) << list.out.toStdString();
  const QJsonObject first = loggers[0].toObject();
  EXPECT_EQ(first[QStringLiteral("port")].toString(), QStringLiteral("COM2"));
  EXPECT_EQ(first[QStringLiteral("device")].toString(), QString::fromStdString(portDir()) + QStringLiteral("/COM2"));
  EXPECT_EQ(first[QStringLiteral("id")].toString(), QStringLiteral("00A50001"));
  EXPECT_EQ(first[QStringLiteral("model")].toString(), QStringLiteral("AQ-50"));
  EXPECT_EQ(first[QStringLiteral("model_code")].toInt(), 1124);
  EXPECT_EQ(first[QStringLiteral("name")].toString(), QStringLiteral("Lab-1"));
  // The same judgement as the table's.
  const Outcome table = Aq50ctl({QStringLiteral("list")});
  ASSERT_EQ(Lines(table.out).size(), 3) << table.out.toStdString();
  // Cell 4 is STATE after port, ID, model and name. The index holds because neither "AQ-50" nor
  // "Lab-1" contains a blank.
  EXPECT_EQ(first[QStringLiteral("state")].toString(), Lines(table.out)[1].split(QRegularExpression(QStringLiteral("\\s+")))[4]);
  EXPECT_EQ(first[QStringLiteral("records")].toInt(), 30);
  EXPECT_DOUBLE_EQ(first[QStringLiteral("battery_volts")].toDouble(), 2.87);
  EXPECT_EQ(loggers[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("温度計"));

  const Outcome text = Aq50ctl({QStringLiteral("info"), QStringLiteral("00A5BEEF")});
  // Text and JSON come from two runs against the same idle logger. It is not recording, so its
  // record count and state cannot change in between.
  const Outcome json = Aq50ctl({QStringLiteral("info"), QStringLiteral("00A5BEEF"), QStringLiteral("--json")});
  ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
  ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
  const QJsonObject info = Json(json).object();
  const std::map<QString, QString> fields = InfoFields(text.out);
  // Typed values that say what the text says: numbers as numbers, times
  // with their offset and as seconds, switches as true or false.
  const auto field = [&fields](const char* key) { return fields.at(QLatin1String(key)); };
  // The type needs its own check: this logger holds 0 records, and toInt() also returns 0 for a
  // string or a missing key, so the comparison below would pass on those too.
  EXPECT_TRUE(info[QStringLiteral("records_held")].isDouble());
  EXPECT_EQ(QString::number(info[QStringLiteral("records_held")].toInt()), field("records held"));
  EXPECT_EQ(info[QStringLiteral("state")].toString(), field("state"));
  EXPECT_EQ(info[QStringLiteral("model_code")].toInt(), 1124);
  EXPECT_TRUE(info[QStringLiteral("interval_seconds")].isDouble());
  // The number is put back into two decimals, as 3.00 V, and compared with the beginning of the
  // text field, because the level follows there in brackets.
  EXPECT_TRUE(field("battery").startsWith(
      QStringLiteral("%1 V").arg(info[QStringLiteral("battery_volts")].toDouble(), 0, 'f', 2)))
      << field("battery").toStdString();
  EXPECT_TRUE(field("battery").contains(info[QStringLiteral("battery_level")].toString()));
  EXPECT_EQ(info[QStringLiteral("button_lock")].toBool(), field("button lock") == QLatin1String("on"));
  // toBool() gives false for anything that is not a boolean, and a lock that is off is false as
  // well, so only the type check tells the two apart.
  EXPECT_TRUE(info[QStringLiteral("button_lock")].isBool());
  // A logger without a start time prints "none", and there is nothing to compare then. Otherwise
  // the text with its offset must name the same second as start_epoch; toInteger reads that as 64
  // bits.
  if (field("start time") != QLatin1String("none")) {
    EXPECT_EQ(info[QStringLiteral("start_time")].toString(), field("start time"));
    EXPECT_EQ(QDateTime::fromString(info[QStringLiteral("start_time")].toString(), Qt::ISODate).toSecsSinceEpoch(),
              info[QStringLiteral("start_epoch")].toInteger());
  }
  EXPECT_EQ(info[QStringLiteral("name")].toString(), QStringLiteral("温度計"));
  EXPECT_EQ(info[QStringLiteral("channel_1_name")].toString(), QStringLiteral("CO2"));
}

// A name in kanji takes two columns a character: the columns after it stay
// in line with the header's.
TEST_F(Cli, ListColumnsStayInLineWithAJapaneseName) {
  SimOptions office;
  office.com = 1;
  // Four characters, eight bytes and eight columns wide, against the one-column "L" of the other
  // logger. Padding by character count would push this row four columns to the right.
  office.name = "\x89\xB7\x93\x78\x8C\x76\x82\xA0";  // 温度計あ
  SimLogger a(portDir(), office);
  SimOptions lab;
  lab.com = 2;
  lab.id = 0x00A50002;
  lab.name = "L";
  SimLogger b(portDir(), lab);

  const Outcome run = Aq50ctl({QStringLiteral("list")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3);
  // Measures the display width of the text before the state, since a character index would be too
  // small after a kanji name. The header is found by "STATE" and the rows by "stopped"; -1 means
  // that neither word is there.
  const auto stateColumn = [](const QString& line) {
    for (const char* word : {"STATE", "stopped"}) {
      const qsizetype at = line.indexOf(QLatin1String(word));
      if (at >= 0) return aq50::cli::DisplayWidth(line.left(at));
    }
    return -1;
  };
  // Rules out -1 for the header; otherwise three lines that all lack the word would compare as
  // equal.
  EXPECT_GT(stateColumn(lines[0]), 0);
  EXPECT_EQ(stateColumn(lines[1]), stateColumn(lines[0])) << run.out.toStdString();
  EXPECT_EQ(stateColumn(lines[2]), stateColumn(lines[0])) << run.out.toStdString();
}

// A logger is chosen by its ID, its port (as COM<n>, as the port's path, or
// as the device it leads to) or its name, in every command that chooses one.
TEST_F(Cli, ALoggerIsChosenByIdPortOrName) {
  SimOptions lab;
  lab.com = 2;
  lab.name = "Lab-1";
  SimLogger a(portDir(), lab);
  SimOptions office;
  office.com = 3;
  office.id = 0x00A50002;
  office.name = "\x89\xB7\x93\x78\x8C\x76";  // 温度計
  office.records = 20;
  SimLogger b(portDir(), office);
  // The entry in the port folder leads on to the real device, so canonicalFilePath on it gives a
  // second, different path to the same logger. Both are tried below.
  const QString link = QString::fromStdString(portDir()) + QStringLiteral("/COM3");

  const struct {
    const char* what;
    QString logger;
    const char* id;
  } cases[] = {
      {"ID", QStringLiteral("00a50002"), "00A50002"},
      {"port name", QStringLiteral("COM2"), "00A50001"},
      {"port name, lower case", QStringLiteral("com3"), "00A50002"},
      {"port path", link, "00A50002"},
      {"the device behind the port", QFileInfo(link).canonicalFilePath(), "00A50002"},
      {"name", QStringLiteral("Lab-1"), "00A50001"},
      {"name in kanji", QStringLiteral("温度計"), "00A50002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The ID in the JSON tells which logger was really chosen, whatever form the argument had.
    const Outcome info = Aq50ctl({QStringLiteral("info"), c.logger, QStringLiteral("--json")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_EQ(Json(info).object()[QStringLiteral("id")].toString(), QLatin1String(c.id));
  }

  const Outcome monitor = Aq50ctl({QStringLiteral("monitor"), QStringLiteral("COM3"), QStringLiteral("--count"),
                                   QStringLiteral("1"), QStringLiteral("--interval"), QStringLiteral("0.5")});
  EXPECT_EQ(monitor.exitCode, 0) << monitor.err.toStdString();
  EXPECT_EQ(Lines(monitor.out).size(), 1);
  const Outcome download =
      Aq50ctl({QStringLiteral("download"), QStringLiteral("温度計"), QStringLiteral("--out-dir"), scratch()});
  ASSERT_EQ(download.exitCode, 0) << download.err.toStdString();
  ASSERT_EQ(Lines(download.out).size(), 1);
  // The logger was chosen by name, but its file still carries the ID.
  EXPECT_TRUE(QFileInfo(Lines(download.out)[0]).fileName().contains(QStringLiteral("00A50002")));

  // An argument of the form COM<n> is judged as a port, so the message speaks of ports and lists
  // those that have a bridge, instead of looking for a logger called COM9.
  const Outcome nowhere = Aq50ctl({QStringLiteral("info"), QStringLiteral("COM9")});
  EXPECT_EQ(nowhere.exitCode, kExitFailure);
  EXPECT_EQ(nowhere.err, QStringLiteral("aq50ctl: COM9: no logger's bridge on this port (bridges: COM2, COM3)\n"));
  const Outcome nobody = Aq50ctl({QStringLiteral("info"), QStringLiteral("Kitchen")});
  EXPECT_EQ(nobody.exitCode, kExitFailure);
  EXPECT_TRUE(nobody.err.startsWith(QStringLiteral("aq50ctl: Kitchen: not a logger ID"))) << nobody.err.toStdString();
  // Neither an ID nor a name of a connected logger: no such logger.
  const Outcome noId = Aq50ctl({QStringLiteral("download"), QStringLiteral("12G4")});
  EXPECT_EQ(noId.exitCode, kExitFailure);
  EXPECT_TRUE(noId.err.contains(QStringLiteral("12G4: not a logger ID"))) << noId.err.toStdString();
}

TEST_F(Cli, TwoLoggersOfOneNameAreChosenByIdOrPort) {
  SimOptions first;
  first.com = 1;
  first.name = "Lab";
  SimLogger a(portDir(), first);
  SimOptions second;
  second.com = 2;
  second.id = 0x00A50002;
  second.name = "Lab";
  SimLogger b(portDir(), second);
  const Outcome run = Aq50ctl({QStringLiteral("info"), QStringLiteral("Lab")});
  // Status 2 and not 1: both loggers are there, and the user has to choose more exactly. Taking
  // the first match would risk acting on the wrong logger.
  EXPECT_EQ(run.exitCode, kExitUsage);
  EXPECT_EQ(run.err,
            QStringLiteral("aq50ctl: Lab: 2 loggers have this name (00A50001, 00A50002); choose one by its ID or port\n"));
}

// With several loggers, the hint names only what the command takes.
TEST_F(Cli, SeveralLoggersGetAHintTheCommandAccepts) {
  SimOptions first;
  first.com = 1;
  SimLogger a(portDir(), first);
  SimOptions second;
  second.com = 2;
  second.id = 0x00A50002;
  SimLogger b(portDir(), second);
  // takesAll records whether the command accepts --all. It is compared both ways below: info must
  // not suggest an option it would refuse, and the other two must mention it.
  const struct {
    QStringList args;
    bool takesAll;
  } cases[] = {
      {{"info"}, false},
      {{"monitor", "--count", "1"}, true},
      {{"download", "--out-dir", scratch()}, true},
  };
  for (const auto& c : cases) {
    const Outcome run = Aq50ctl(c.args);
    EXPECT_EQ(run.exitCode, kExitUsage) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("name one by its ID, port or name"))) << run.err.toStdString();
    EXPECT_EQ(run.err.contains(QStringLiteral("--all")), c.takesAll) << run.err.toStdString();
  }
}

// A logger behind a port another program holds cannot answer: every command
// says so, as the list does, rather than that no logger is there.
TEST_F(Cli, APortHeldByAnotherProgramIsNamedAsSuch) {
  SimOptions options;
  options.com = 4;
  options.records = 10;
  SimLogger sim(portDir(), options);
  // The port entry exists once the simulator runs, so the holder has to come after it. It keeps
  // the port until the end of the test, through all the runs below.
  const PortHolder holder(portDir() + "/COM4");
  ASSERT_TRUE(holder.holds());
  // The holder is named, and each command waits for the port a short while
  // (--wait 1) before it gives up, saying so.
  const QString holderText = QStringLiteral("cli_tests, pid %1").arg(getpid());
  const QString waiting = QStringLiteral("aq50ctl: COM4: in use by %1; waiting up to 1 s\n").arg(holderText);
  const QString said =
      QStringLiteral("aq50ctl: COM4: the port is held by another program (%1); close it and try again\n").arg(holderText);
  const struct {
    QStringList args;
    QString err;
  } cases[] = {
      {{"info"}, said},
      {{"monitor", "--count", "1"}, said},
      {{"download", "--out-dir", scratch()}, said},
      {{"download", "COM4", "--out-dir", scratch()}, said},
      // A logger asked for by ID is busy, never missing.
      {{"info", "00A50001"},
       QStringLiteral("aq50ctl: 00A50001: busy: its port COM4 (held by %1) is in use; try again when it is free\n")
           .arg(holderText)},
  };
  for (const auto& c : cases) {
    // --wait belongs to aq50ctl itself and therefore stands before the command. One second is
    // enough to get the waiting notice and keeps the five cases short.
    const Outcome run = Aq50ctl(QStringList{QStringLiteral("--wait"), QStringLiteral("1")} + c.args);
    EXPECT_EQ(run.exitCode, kExitFailure) << c.args.join(' ').toStdString();
    // The whole of stderr is compared, so the waiting notice has to come first, once, with the
    // reason right after it and nothing else.
    EXPECT_EQ(run.err.toStdString(), (waiting + c.err).toStdString()) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
  EXPECT_TRUE(QDir(scratch()).isEmpty());
}

// download -o: the one logger's data file where it was asked for, replaced
// only with --force; -o -: its CSV on stdout and no file anywhere.
TEST_F(Cli, DownloadWritesTheNamedFileOrItsCsvToStdout) {
  SimOptions options;
  options.records = 200;
  SimLogger sim(portDir(), options);
  const QString target = scratch() + QStringLiteral("/lab.thc");

  const Outcome first = Aq50ctl({QStringLiteral("download"), QStringLiteral("-o"), target, QStringLiteral("--csv")});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  const QString csvPath = scratch() + QStringLiteral("/lab.csv");
  // With -o and --csv together the CSV goes beside the named file, with .csv in place of .thc.
  EXPECT_EQ(Lines(first.out), QStringList({target, csvPath}));
  EXPECT_EQ(Entries(scratch()), QStringList({QStringLiteral("lab.csv"), QStringLiteral("lab.thc")}));
  const Outcome exported = Aq50ctl({QStringLiteral("export"), target, QStringLiteral("-o"), QStringLiteral("-")});
  ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
  EXPECT_EQ(ReadAll(csvPath), exported.out.toUtf8());
  // 200 records and the header.
  EXPECT_EQ(Lines(exported.out).size(), 201);

  // Taken before the refused run, so the comparison after it shows that the existing data file was
  // left as it was, byte for byte.
  const QByteArray before = ReadAll(target);
  const Outcome again = Aq50ctl({QStringLiteral("download"), QStringLiteral("-o"), target});
  EXPECT_EQ(again.exitCode, kExitFailure);
  EXPECT_EQ(again.err, QStringLiteral("aq50ctl: ") + target + QStringLiteral(": exists; use --force to replace it\n"));
  EXPECT_EQ(ReadAll(target), before);
  const Outcome forced = Aq50ctl({QStringLiteral("download"), QStringLiteral("-o"), target, QStringLiteral("--force")});
  EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
  EXPECT_EQ(Lines(forced.out), QStringList{target});

  // On stdout a download gives the CSV and not the binary data file. The logger is not recording,
  // so it must equal the export made from the first download.
  const Outcome toStdout = Aq50ctl({QStringLiteral("download"), QStringLiteral("-o"), QStringLiteral("-")});
  ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err.toStdString();
  EXPECT_EQ(toStdout.out, exported.out);
  // The folder still holds the two files from the first run. Together with the next check this
  // shows that -o - does not quietly save a copy in the usual place.
  EXPECT_EQ(Entries(scratch()), QStringList({QStringLiteral("lab.csv"), QStringLiteral("lab.thc")}));
  EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/Documents"))) << "nothing saved in the Documents folder";
}

// A data file piped in: the same CSV as from the file on disk; damaged
// bytes on stdin fail like a damaged file.
TEST_F(Cli, ExportReadsADataFileFromStandardInput) {
  aq50::graph::test::Fixture fixture;
  fixture.co2 = {0x0190, 0x0191, 0x0192};
  fixture.temperature = {1200, 1201, 1202};
  fixture.humidity = {1500, 1501, 1502};
  const QString data = scratch() + QStringLiteral("/x.thc");
  ASSERT_TRUE(aq50::graph::test::WriteFixture(data, fixture));
  const Outcome reference = Aq50ctl({QStringLiteral("export"), data, QStringLiteral("-o"), QStringLiteral("-")});
  ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();

  // With "-" as the input and no -o the CSV goes to stdout, as there is no file name to derive one
  // from.
  const Outcome piped = Aq50ctl({QStringLiteral("export"), QStringLiteral("-")}, ReadAll(data));
  ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
  EXPECT_EQ(piped.out, reference.out);
  const QString target = scratch() + QStringLiteral("/piped.csv");
  const Outcome toFile = Aq50ctl({QStringLiteral("export"), QStringLiteral("-"), QStringLiteral("-o"), target}, ReadAll(data));
  ASSERT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
  EXPECT_EQ(ReadAll(target), reference.out.toUtf8());

  // The first 40 bytes stand for a transfer that was cut short. The message has to name the source
  // as "(standard input)", where it would otherwise give the path.
  const Outcome damaged = Aq50ctl({QStringLiteral("export"), QStringLiteral("-")}, ReadAll(data).left(40));
  EXPECT_EQ(damaged.exitCode, kExitFailure);
  EXPECT_TRUE(damaged.err.startsWith(QStringLiteral("aq50ctl: (standard input): "))) << damaged.err.toStdString();
  // The input is judged before anything is printed, so a program reading the pipe does not get a
  // header or a few rows of a damaged file.
  EXPECT_TRUE(damaged.out.isEmpty());
}

// Looking at loggers writes nothing: no Documents folder, no save folder.
TEST_F(Cli, ReadsMakeNoFolders) {
  SimOptions options;
  options.records = 5;
  SimLogger sim(portDir(), options);
  for (const QStringList& args : {QStringList{"list"}, QStringList{"info"}, QStringList{"list", "--json"},
                                  QStringList{"monitor", "--count", "1"}}) {
    const Outcome run = Aq50ctl(args);
    EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString() << ": " << run.err.toStdString();
    // Checked after each run and not once at the end, so a failure names the command that created
    // the folder.
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/Documents"))) << args.join(' ').toStdString();
  }
}

// A settings store that is a pipe would hold up every command at its first
// read: each one runs on the defaults and says which file it left alone.
TEST_F(Cli, ASettingsStoreThatIsAPipeHoldsNothingUp) {
  SimOptions options;
  options.records = 5;
  SimLogger sim(portDir(), options);
  // Spelled out from home() because config_ is private to the fixture and TEST_F bodies are
  // derived classes. It has to stay the path that WriteSetting uses.
  const QString company = home() + QStringLiteral("/config/KORVELL CORPORATION");
  ASSERT_TRUE(QDir().mkpath(company));
  const QString store = company + QStringLiteral("/Tavlo for Windows.conf");
  // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here. A
  // run that opened the store without looking at its type first would hang until the run timeout.
  ASSERT_EQ(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
  for (const QStringList& args : {QStringList{"info"}, QStringList{"monitor", "--count", "1"},
                                  QStringList{"download", "--output", scratch() + QStringLiteral("/a.thc")}}) {
    const Outcome run = Aq50ctl(args);
    EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString() << ": " << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(store + QStringLiteral(" is not a regular file"))) << run.err.toStdString();
  }
  EXPECT_TRUE(QFileInfo(scratch() + QStringLiteral("/a.thc")).isFile());
  // Also guards against the tool replacing the pipe with a settings file of its own.
  EXPECT_FALSE(QFileInfo(store).isFile()) << "the pipe stays a pipe";
}

TEST_F(Cli, MoreWrongUsageIsNamed) {
  // No logger is connected here either, so these refusals must come from the command line alone.
  // The first two reject -o because more than one logger could be meant, and one file cannot take
  // them all.
  const struct {
    QStringList args;
    const char* said;
  } cases[] = {
      {{"download", "--all", "-o", "x.thc"}, "-o names the file of one logger"},
      {{"download", "00A50001", "00A50002", "-o", "x.thc"}, "-o names the file of one logger"},
      {{"download", "-o", "x.thc", "--out-dir", "d"}, "not both"},
      {{"export", "-", "-"}, "'-' (standard input) can be given once"},
      {{"export", "-", "--out-dir", "d"}, "has no name for --out-dir"},
      {{"list", "--json", "extra"}, "extra"},
  };
  for (const auto& c : cases) {
    const Outcome run = Aq50ctl(c.args);
    EXPECT_EQ(run.exitCode, kExitUsage) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("aq50ctl: "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << c.args.join(' ').toStdString() << ": " << run.err.toStdString();
  }
  // The name is relative, so it is looked up in the working directory of the tests.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("x.thc")));
}

// docs/cli.md, read as a user reads it: the rows of one of its tables, each
// a list of cells without their backquotes, below the heading that starts
// with `heading` and after the table's header row.
std::vector<QStringList> DocTable(const QString& heading, int skipTables = 0) {
  QFile file(QStringLiteral(AQ50CTL_DOCS));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AQ50CTL_DOCS;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  std::vector<QStringList> rows;
  bool inSection = false;
  bool inTable = false;
  for (const QString& line : lines) {
    // "### " does not match, as its third character is no blank, so subheadings stay within their
    // section. The next heading of the same level ends it.
    if (line.startsWith(QLatin1String("## "))) inSection = line.mid(3).startsWith(heading);
    if (!inSection) continue;
    if (!line.startsWith(QLatin1Char('|'))) {
      // Reached on the first line after a table. With skipTables = 1 the first table ends with 1,
      // which is not 0, so the search goes on and the count drops to 0; the second table is then
      // read, and its end leaves the loop.
      if (inTable && skipTables-- == 0) break;
      inTable = false;
      continue;
    }
    if (!inTable) {
      inTable = true;  // the header row
      continue;
    }
    if (line.startsWith(QLatin1String("|---")) || skipTables > 0) continue;
    // Cells split at every '|' but an escaped one (\|, as in c\|f).
    static const QRegularExpression separator(QStringLiteral("(?<!\\\\)\\|"));
    // Removes the outer bars first, so no empty cells arise at the ends; a row has to begin and
    // end with '|'. "| a | c\|f |" becomes the cells "a" and "c\|f", and the loop below turns the
    // second into "c|f".
    QStringList cells = line.mid(1, line.size() - 2).split(separator);
    for (QString& cell : cells) {
      cell = cell.trimmed().remove(QLatin1Char('`')).replace(QStringLiteral("\\|"), QStringLiteral("|"));
    }
    rows.push_back(cells);
  }
  EXPECT_FALSE(rows.empty()) << "no table under " << heading.toStdString();
  return rows;
}

// The options of one help text: "-o,--output FILE" -> "-o, --output" with
// its value name, -h,--help left out.
std::map<QString, QString> HelpOptions(const QString& help) {
  std::map<QString, QString> options;
  bool inOptions = false;
  // The value name follows after one blank: a word, or a quoted text with a
  // blank in it; CLI11's "Excludes:" note is none.
  const QRegularExpression row(
      QStringLiteral("^  ((?:-{1,2}[\\w-]+,?)+)(?: (?!Excludes:|Needs:)(\"[^\"]*\"|\\S+))?(?:\\s|$)"));
  for (const QString& line : help.split(QLatin1Char('\n'))) {
    // A line without indent that ends in a colon is a heading, and it switches collecting on for
    // "Options:" and off for others. The options must follow it directly, since a blank line ends
    // them.
    if (line.endsWith(QLatin1Char(':')) && !line.startsWith(QLatin1Char(' '))) inOptions = line == QLatin1String("Options:");
    // The options end at the blank line before the footer.
    if (line.trimmed().isEmpty()) inOptions = false;
    if (!inOptions) continue;
    const QRegularExpressionMatch match = row.match(line);
    if (!match.hasMatch() || match.captured(1) == QLatin1String("-h,--help")) continue;
    // "-o,--output FILE" is stored under "-o, --output" with "FILE", the way the document writes
    // it. A switch without a value gets an empty string, equal to an empty cell in the document.
    options[match.captured(1).split(QLatin1Char(',')).join(QStringLiteral(", "))] = match.captured(2);
  }
  return options;
}

// The table of every command and option in docs/cli.md is what the tool's
// help says, both ways; its exit statuses are those the tool names.
TEST_F(Cli, TheDocumentedCommandsOptionsAndStatusesAreTheTools) {
  const Outcome top = Aq50ctl({QStringLiteral("--help")});
  ASSERT_EQ(top.exitCode, 0);

  QStringList documentedCommands;
  for (const QStringList& row : DocTable(QStringLiteral("Commands"))) documentedCommands << row.value(0);
  QStringList helpCommands;
  bool inCommands = false;
  for (const QString& line : top.out.split(QLatin1Char('\n'))) {
    // A line without indent, blank lines included, starts or ends the list of commands; each
    // indented line in it gives its first word as a command name.
    if (!line.startsWith(QLatin1Char(' '))) inCommands = line == QLatin1String("Subcommands:");
    else if (inCommands) helpCommands << line.trimmed().section(QLatin1Char(' '), 0, 0);
  }
  // Lists are compared, not sets, so the document also has to keep the order of the help.
  EXPECT_EQ(documentedCommands, helpCommands);

  std::map<QString, std::map<QString, QString>> documented;
  for (const QStringList& row : DocTable(QStringLiteral("Options"))) {
    documented[row.value(0)][row.value(1)] = row.value(2);
  }
  // Rows marked "(any)" document the options that stand before a command. operator[] gives an
  // empty map for a command without rows, so one with options in its help but none in the document
  // fails.
  EXPECT_EQ(documented[QStringLiteral("(any)")], HelpOptions(top.out));
  for (const QString& command : helpCommands) {
    const Outcome help = Aq50ctl({command, QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0) << command.toStdString();
    EXPECT_EQ(documented[command], HelpOptions(help.out)) << command.toStdString();
  }

  QStringList documentedStatuses;
  for (const QStringList& row : DocTable(QStringLiteral("Exit status"))) documentedStatuses << row.value(0);
  QStringList helpStatuses;
  const QString footer = top.out.mid(top.out.indexOf(QStringLiteral("Exit status:")));
  // A status is a number at the start or after ": " or ", ", so numbers inside the explanations
  // are not picked up that way. simplified() joins wrapped lines first; a text like "Exit status:
  // 0 done, 1 failed" gives 0 and 1.
  const QRegularExpression status(QStringLiteral("(?:^|[:,] )(\\d+) "));
  for (auto it = status.globalMatch(footer.simplified()); it.hasNext();) helpStatuses << it.next().captured(1);
  EXPECT_EQ(documentedStatuses, helpStatuses) << footer.toStdString();
}

// The documented JSON keys are the keys the tool writes, no more, no fewer.
TEST_F(Cli, TheDocumentedJsonKeysAreTheTools) {
  SimOptions options;
  options.records = 3;
  SimLogger sim(portDir(), options);
  // Sorted and joined into one string, so a mismatch prints both complete key lists side by side.
  const auto keysOf = [](const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys.join(QLatin1Char(' ')).toStdString();
  };
  QStringList listKeys;
  for (const QStringList& row : DocTable(QStringLiteral("JSON"))) {
    // error, result and held_by stand only beside a failure.
    if (!row.value(1).startsWith(QLatin1String("only"))) listKeys << row.value(0);
  }
  listKeys.sort();
  QStringList infoKeys;
  // The second table of the same section, reached by skipping one, holds the keys of info.
  for (const QStringList& row : DocTable(QStringLiteral("JSON"), 1)) infoKeys << row.value(0);
  infoKeys.sort();

  const Outcome list = Aq50ctl({QStringLiteral("list"), QStringLiteral("--json")});
  ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
  // Fatal because the next line takes element 0.
  ASSERT_EQ(Json(list).array().size(), 1);
  EXPECT_EQ(keysOf(Json(list).array()[0].toObject()), listKeys.join(QLatin1Char(' ')).toStdString());
  const Outcome info = Aq50ctl({QStringLiteral("info"), QStringLiteral("--json")});
  ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
  EXPECT_EQ(keysOf(Json(info).object()), infoKeys.join(QLatin1Char(' ')).toStdString());
}

// On a terminal (here the pseudo-terminal of script(1)) 50 columns wide, the
// progress line never grows wider than the terminal, its last frame holds
// the records received, and -q draws nothing at all.
TEST_F(Cli, TheProgressFitsTheTerminalAndEndsWithTheTrueCount) {
  constexpr int kRecords = 3000;
  SimOptions options;
  options.records = kRecords;
  SimLogger sim(portDir(), options);
  // Starts its own process because the tool has to see a terminal on its output for the progress
  // line. The command is one string for a shell and is not quoted, so the scratch path must not
  // contain blanks.
  const auto onTerminal = [&](const QString& command) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("AQ50_PORT_DIR"), QString::fromStdString(portDir()));
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/config"));
    env.insert(QStringLiteral("COLUMNS"), QStringLiteral("50"));
    // A value inherited from the shell that runs the tests must not influence which bridge the
    // tool uses.
    env.remove(QStringLiteral("AQ50_BRIDGE_ID"));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    // -e makes script return the tool's own exit status, which the check below relies on; -q
    // leaves out script's messages. The typescript goes to /dev/null, as the same text also
    // arrives on stdout.
    process.start(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    EXPECT_TRUE(process.waitForFinished(kRunTimeoutMs));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
  };
  const QString tool = QStringLiteral(AQ50CTL_PATH);
  const QString drawn = onTerminal(tool + QStringLiteral(" download --out-dir ") + scratch() + QStringLiteral("/a"));
  QStringList frames;
  // The line is redrawn with carriage returns, so each piece between them is one state of the
  // display.
  for (const QString& piece : drawn.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
    if (!piece.trimmed().isEmpty()) frames << piece;
  }
  ASSERT_GE(frames.size(), 2) << drawn.toStdString();
  for (const QString& frame : frames) {
    // 49 and not 50: a line that fills the last column can make a terminal wrap, and the next
    // redraw would then start one row lower. The path printed at the end is among the pieces too,
    // so it also has to fit.
    EXPECT_LE(aq50::cli::DisplayWidth(frame), 49) << frame.toStdString();
  }
  QString last;
  // Keeps the last piece that has a count, since the piece at the very end is the path of the
  // file.
  for (const QString& frame : frames) {
    if (frame.contains(QStringLiteral("records"))) last = frame;
  }
  EXPECT_TRUE(last.contains(QStringLiteral("100%  3000/3000 records"))) << drawn.toStdString();
  EXPECT_TRUE(frames.back().endsWith(QStringLiteral(".thc"))) << frames.back().toStdString();

  const QString quiet = onTerminal(tool + QStringLiteral(" -q download --out-dir ") + scratch() + QStringLiteral("/b"));
  EXPECT_FALSE(quiet.contains(QLatin1Char('%'))) << quiet.toStdString();
  EXPECT_TRUE(quiet.trimmed().endsWith(QStringLiteral(".thc"))) << quiet.toStdString();
}

// -v prints what the main program would show, in the tool's English, even
// in the C locale: nothing of the string table's Japanese.
TEST_F(Cli, VerboseMessagesAreEnglish) {
  SimOptions options;
  options.records = 50;
  options.faults = {"kind=no-answer,cmd=0x40,count=0"};
  SimLogger sim(portDir(), options);
  // LC_ALL overrides LANG and the other LC_ variables, so this alone sets the locale. It is set in
  // the test process and removed right after the run, so that later tests are not affected.
  qputenv("LC_ALL", "C");
  const Outcome run = Aq50ctl({QStringLiteral("-v"), QStringLiteral("download"), QStringLiteral("--out-dir"), scratch()});
  qunsetenv("LC_ALL");
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(run.err.contains(QStringLiteral("aq50ctl: communication or setting failed with these loggers:\n  00A50001 AQ50-SIM: error code -6")))
      << run.err.toStdString();
  // The strict form of the check: in this run even a degree sign would count as a failure.
  for (const QChar c : run.err) EXPECT_LT(c.unicode(), 0x80) << run.err.toStdString();
}

// In a Japanese locale every line aq50ctl prints is English all the same,
// failures included: a failed transfer's report, a refused setting, names
// the logger cannot take, a value out of range and a port another program
// holds. Each run's line that shows the path was taken is checked too.
TEST_F(Cli, EveryMessageIsEnglishInAJapaneseLocale) {
  // Covers kana with CJK punctuation, the ideographs, and the full-width and half-width forms. It
  // looks at single UTF-16 units, so a character such as the emoji below, which is stored as two
  // surrogates, does not count.
  const auto japanese = [](QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF);
  };
  SimOptions healthy;
  healthy.records = 20;
  SimLogger a(portDir(), healthy);
  SimOptions failing;
  failing.id = 0x00A50002;
  failing.com = 2;
  failing.records = 20;
  // One fault per path: the unanswered 0x40 breaks the download, and the refused 0x38 breaks the
  // change of a setting. The healthy logger beside it shows that --all reports just the one that
  // failed.
  failing.faults = {"kind=no-answer,cmd=0x40,count=0", "kind=status,cmd=0x38,count=0"};
  SimLogger b(portDir(), failing);
  // A null result means unset and an empty one means set to nothing; the restore below tells them
  // apart by isNull().
  const QByteArray lang = qgetenv("LANG");
  const QByteArray all = qgetenv("LC_ALL");
  qputenv("LANG", "ja_JP.UTF-8");
  qputenv("LC_ALL", "ja_JP.UTF-8");
  // 40 bytes exceed both limits in the messages, 32 for the device name and 16 for a channel name,
  // so one text serves all the cases on length.
  const QString tooLong(40, QLatin1Char('N'));
  struct Case {
    QStringList args;
    int exitCode;
    const char* shows;
  };
  const std::vector<Case> cases = {
      {{"-v", "download", "--all", "--out-dir", scratch()}, kExitFailure,
       "communication or setting failed with these loggers:\n  00A50002 AQ50-SIM: error code -6"},
      {{"-v", "set", "--all", "--lcd-unit", "f"}, kExitFailure, "00A50002: "},
      {{"-v", "set", "--all", "--name", tooLong, "--channel-names", "a,b,c"}, kExitUsage,
       "--name: at most 32 bytes: device name"},
      {{"-v", "set", "--all", "--name", "LAB", "--channel-names", "a," + tooLong + ",c"}, kExitUsage,
       "--channel-names: at most 16 bytes: Ch.2 name"},
      {{"-v", "set", "--all", QStringLiteral("--name"), QStringLiteral("倉庫"), "--channel-names", "a,b,c"}, kExitUsage,
       "--name: the device name may not hold double-byte characters"},
      {{"-v", "set", "--all", "--name", "LAB", "--channel-names", QStringLiteral("a,\U0001F600,c")}, kExitUsage,
       "--channel-names: a character the logger cannot store: Ch.2 name"},
      {{"-v", "set", "--all", "--pressure", "6265"}, kExitUsage, "--pressure: the value is out of range"},
      {{"-v", "start", "--all", "--names", "LAB,a,b," + tooLong}, kExitUsage, "the Ch.3 name"},
  };
  // Results are collected while the Japanese locale is set and judged after it has been restored.
  // No fatal assertion may stand in between, since it would leave the test and carry the locale
  // into the next ones.
  std::vector<Outcome> runs;
  for (const Case& c : cases) runs.push_back(Aq50ctl(c.args));
  {
    // The block limits how long the port is held: the holder is released at the closing brace.
    // With --wait 0 the tool gives up at once.
    const PortHolder holder(portDir() + "/COM1");
    EXPECT_TRUE(holder.holds());
    runs.push_back(Aq50ctl({"-v", "--wait", "0", "set", "00A50001", "--lcd-unit", "f"}));
  }
  if (lang.isNull()) qunsetenv("LANG"); else qputenv("LANG", lang);
  if (all.isNull()) qunsetenv("LC_ALL"); else qputenv("LC_ALL", all);

  // runs has one entry more than cases. The extra one at the end is the run on the held port,
  // which has its own expectations.
  for (size_t i = 0; i < runs.size(); ++i) {
    const Outcome& run = runs[i];
    const QString what = i < cases.size() ? cases[i].args.join(' ') : QStringLiteral("set on a held port");
    SCOPED_TRACE(what.toStdString());
    if (i < cases.size()) {
      EXPECT_EQ(run.exitCode, cases[i].exitCode) << run.err.toStdString();
      EXPECT_TRUE(run.err.contains(QString::fromUtf8(cases[i].shows))) << run.err.toStdString();
    } else {
      EXPECT_EQ(run.exitCode, kExitFailure);
      EXPECT_TRUE(run.err.contains(QStringLiteral("busy: its port COM1 (held by"))) << run.err.toStdString();
    }
    // The line end in the middle keeps the last line of stdout from merging with the first of
    // stderr.
    for (const QString& line : Lines(run.out + QLatin1Char('\n') + run.err)) {
      EXPECT_FALSE(std::any_of(line.begin(), line.end(), japanese)) << line.toStdString();
      EXPECT_FALSE(line.contains(QStringLiteral("no English text"))) << line.toStdString();
    }
  }
}

// Output that cannot be written (a full disk) is a failure with its reason,
// never a success with a cut result.
TEST_F(Cli, OutputThatCannotBeWrittenFails) {
  SimOptions options;
  options.records = 50;
  SimLogger sim(portDir(), options);
  for (const QStringList& args : {QStringList{QStringLiteral("list")}, QStringList{QStringLiteral("info")},
                                  QStringList{QStringLiteral("list"), QStringLiteral("--json")}}) {
    // On Linux each write to /dev/full fails with "no space left". Output this short may wait in a
    // buffer until the end, so the tool has to check the final flush as well and not just the
    // single writes.
    const Outcome run = Aq50ctl(args, {}, QStringLiteral("/dev/full"));
    EXPECT_EQ(run.exitCode, kExitFailure) << args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("aq50ctl: cannot write the output: No space left on device")))
        << run.err.toStdString();
  }
}

}  // namespace
