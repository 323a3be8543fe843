// aq50ctl start and stop against virtual loggers: the commands each logger
// receives in order, the exit status, and wrong options refused before any
// logger is asked anything.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim_logger.h"
#include "aq50ctl_run.h"

namespace {

using aq50::test::SimLogger;
using aq50::test::SimOptions;

// Two minutes in milliseconds, the limit given to each run of the program in these tests.
constexpr int kRunTimeoutMs = 120000;

using aq50::test::CliRun;

// The command and sub-code of every request the logger logged.
std::vector<std::string> Commands(SimLogger& sim) {
  // The reply starts with a status word, which the first read drops. Each further word is one
  // logged request.
  std::istringstream in(sim.Control("log"));
  std::string word;
  in >> word;
  // The first five characters are the command and its sub-code, such as "3D:00". The rest of the
  // word is the data, which DataAt reads.
  std::vector<std::string> out;
  while (in >> word) out.push_back(word.substr(0, 5));
  return out;
}

// The data of the logged request at position n.
std::string DataAt(SimLogger& sim, size_t n) {
  // The log is read afresh and counted as in Commands, from zero after the status word. A position
  // found there is valid here as long as no run or "log clear" comes between.
  std::istringstream in(sim.Control("log"));
  std::string word;
  in >> word;
  for (size_t k = 0; in >> word; ++k) {
    // Five characters of command and sub-code and one separator come before the data, so the word
    // must have at least six characters. A position past the end gives an empty string.
    if (k == n) return word.substr(6);
  }
  return {};
}

// Members are destroyed in reverse order: the virtual loggers go first, then the port folder they
// were plugged into, then the home folder.
class CliRecording : public ::testing::Test {
 protected:
  CliRun Aq50ctl(const QStringList& args) {
    // POSIX writes zones with the sign turned round, so "JST-9" is nine hours ahead of UTC. Times
    // in arguments are read in this zone.
    return aq50::test::RunAq50ctl(aq50::test::Aq50ctlEnvironment(ports_.path(), home_.path(), QStringLiteral("JST-9")),
                                  args, kRunTimeoutMs);
  }

  SimLogger& Plug(uint32_t id, int com) {
    SimOptions options;
    options.id = id;
    options.com = com;
    // The vector holds pointers, so a reference returned for one logger stays valid when plugging
    // the next one makes the vector grow.
    sims_.push_back(std::make_unique<SimLogger>(ports_.path(), options));
    // Drops anything logged while plugging in, so the log then holds the program's own requests.
    sims_.back()->ControlOk("log clear");
    return *sims_.back();
  }

  aq50::test::TempDir home_;
  aq50::test::PortDir ports_;
  std::vector<std::unique_ptr<SimLogger>> sims_;
};

TEST_F(CliRecording, StartWithNamesOnEveryLoggerThenStop) {
  SimLogger& a = Plug(0x00A50001, 1);
  SimLogger& b = Plug(0x00A50002, 2);
  const CliRun started =
      Aq50ctl({"start", "--all", "--interval", "10s", "--one-time", "--names", "Room 1,CO2,Temp,Hum"});
  ASSERT_EQ(started.exitCode, 0) << started.err.toStdString();
  EXPECT_TRUE(started.out.contains("00A50001: recording started"));
  EXPECT_TRUE(started.out.contains("00A50002: recording started"));
  for (SimLogger* sim : {&a, &b}) {
    const std::vector<std::string> commands = Commands(*sim);
    // After the identification: the start, the names, the infrared switch.
    const std::vector<std::string> tail(commands.end() - 6, commands.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"3D:00", "50:00", "60:01", "60:00", "21:00", "20:00"}));
    // The start is the first of the six requests in the tail, so its position is the size less
    // six.
    const std::string start = DataAt(*sim, commands.size() - 6);
    // The interval is two bytes, low byte first: "0A00" is 0x000A, or 10 seconds.
    EXPECT_EQ(start.substr(0, 4), "0A00") << "10 s";
    // Two hex digits make a byte, so offset 20 is the eleventh byte. It and the next one carry the
    // kind of start.
    EXPECT_EQ(start.substr(20, 4), "0080") << "immediate, one-time";
    EXPECT_EQ(sim->Control("get state"), "ok recording");
    // Both logs are emptied here, so the last command checked after the stop cannot be left over
    // from the start.
    sim->ControlOk("log clear");
  }

  const CliRun stopped = Aq50ctl({"stop", "00A50002"});
  ASSERT_EQ(stopped.exitCode, 0) << stopped.err.toStdString();
  EXPECT_EQ(stopped.out.trimmed(), "00A50002: recording stopped");
  EXPECT_EQ(Commands(b).back(), "32:00");
  EXPECT_EQ(b.Control("get state"), "ok idle");
  // The stop named one ID, so the other logger must still be recording.
  EXPECT_EQ(a.Control("get state"), "ok recording");
}

TEST_F(CliRecording, ReservedEndlessStartSendsTheDelay) {
  SimLogger& a = Plug(0x00A50001, 1);
  // Adding nine hours to UTC gives the digits a JST clock shows. At 20:00 UTC on the 10th the text
  // says 05:00 on the 13th, which in JST is exactly two days ahead.
  const QDateTime at = QDateTime::currentDateTimeUtc().addDays(2).addSecs(9 * 3600);  // as JST wall time
  const QString atText = at.toString("yyyy-MM-dd HH:mm");
  // No ID and no --all: one plugged logger is enough. Neither --one-time nor --endless is given,
  // and the start must come out endless.
  const CliRun run = Aq50ctl({"start", "--at", atText, "--interval", "5m"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("recording reserved for")) << run.out.toStdString();
  const std::vector<std::string> commands = Commands(a);
  // The size is unsigned, so with fewer than three commands the subtraction below would wrap to a
  // huge index.
  ASSERT_GE(commands.size(), 3u);
  // Without --names just two requests follow the start, against five in the test above.
  EXPECT_EQ(commands[commands.size() - 3], "3D:00");
  const std::string start = DataAt(a, commands.size() - 3);
  // Low byte first again: "2C01" is 0x012C, or 300 seconds.
  EXPECT_EQ(start.substr(0, 4), "2C01") << "300 s";
  EXPECT_EQ(start.substr(20, 4), "0100") << "reserved, endless";
  EXPECT_EQ(a.Control("get state"), "ok armed");
}

TEST_F(CliRecording, WrongOptionsAreRefusedBeforeAnyLoggerIsAsked) {
  SimLogger& a = Plug(0x00A50001, 1);
  // Each row is one run. The four names are the logger's and then those of Ch.1 to Ch.3, so the
  // 17-letter second name must be reported as Ch.1's.
  const struct {
    QStringList args;
    const char* says;
    // The default lets most rows leave the status out; the rows with an unknown ID set it to 1.
    int exitCode = 2;  // wrong usage; a logger that is not there: 1
  } cases[] = {
      {{"start", "--interval", "7s"}, "--interval 7s"},
      {{"start", "--interval", "abc"}, "--interval abc"},
      {{"start", "--at", "2030-02-30 10:00"}, "--at"},
      {{"start", "--at", "2001-01-01 10:00"}, "after now"},
      {{"start", "--names", "a,b,c"}, "four names"},
      {{"start", "--names", "a,,c,d"}, "at least one character"},
      {{"start", "--names", "a,abcdefghijklmnopq,c,d"}, "Ch.1 name"},
      {{"start", "--names", "a,b\tc,d,e"}, "control characters"},
      {{"start", "--names", QString::fromUtf8("a,b,c,\xED\x95\x9C")}, "Shift_JIS"},
      {{"start", "--power-saving"}, "--one-time"},
      {{"start", "--one-time", "--endless"}, "excludes"},
      {{"start", "zz"}, "not a logger ID", 1},
      {{"stop", "zz"}, "not a logger ID", 1},
  };
  for (const auto& c : cases) {
    const CliRun run = Aq50ctl(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
  }
  // The log is not cleared between the runs, so these counts cover the whole table.
  const std::vector<std::string> commands = Commands(a);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "3D:00"), 0);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "32:00"), 0);
}

// A reserved start at a local time that the change to summer time skips is
// placed by the start's rule (as far after the change), not refused; and a
// start from the command line leaves the window's settings as they were.
TEST_F(CliRecording, ASkippedLocalTimeIsPlacedAndNoSettingIsWritten) {
  SimLogger& a = Plug(0x00A50001, 1);
  // Calls the runner directly because the fixture's helper always sets the JST zone.
  const CliRun run = aq50::test::RunAq50ctl(
      aq50::test::Aq50ctlEnvironment(ports_.path(), home_.path(), QStringLiteral("Europe/Berlin")),
      {"start", "--at", "2027-03-28 02:30", "--interval", "1m"}, kRunTimeoutMs);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Berlin's clocks jump from 02:00 to 03:00 that night. 02:30 is half an hour into the gap, so
  // the start lands half an hour after the change, at 03:30 summer time.
  EXPECT_EQ(run.out, QStringLiteral("00A50001: recording reserved for 2027-03-28T03:30:00+02:00\n"));
  EXPECT_EQ(a.Control("get state"), "ok armed");
  QDirIterator files(QString::fromStdString(home_.path()), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    // A file that cannot be opened would read as empty and pass the check below, so it ends the
    // test instead.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Other settings may be written. Just this key must be absent, and it is looked for in the raw
    // bytes, whatever the file's format.
    EXPECT_FALSE(file.readAll().contains("ConfirmRecStart")) << file.fileName().toStdString();
  }
}

}  // namespace
