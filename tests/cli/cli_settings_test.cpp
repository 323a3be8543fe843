// aq50ctl set and autocal against virtual loggers: the settings reach the
// loggers (checked on them), wrong input is refused before anything is sent,
// and auto-calibration runs only when the user says yes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim_logger.h"
#include "aq50ctl_run.h"

namespace {

using aq50::test::SimLogger;
using aq50::test::SimOptions;

constexpr int kRunTimeoutMs = 120000;
// The status when the input was right but a logger did not do what was asked.
constexpr int kExitFailure = 1;
// The status for input refused as wrong usage.
constexpr int kExitUsage = 2;

// One run's result with its output as std::string, so the tests can search it with find and print
// it in failure messages.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class CliSettings : public ::testing::Test {
 protected:
  Outcome Aq50ctl(const QStringList& args) {
    const aq50::test::CliRun run =
        aq50::test::RunAq50ctl(aq50::test::Aq50ctlEnvironment(ports_.path(), home_.path()), args, kRunTimeoutMs);
    return Outcome{run.exitCode, run.out.toStdString(), run.err.toStdString()};
  }

  // The caller fills in just the faults or the recording state; id and com are overwritten here.
  // The log is not cleared, so a test that reads it sends "log clear" first.
  SimLogger& Plug(uint32_t id, int com, SimOptions options = {}) {
    options.id = id;
    options.com = com;
    sims_.push_back(std::make_unique<SimLogger>(ports_.path(), options));
    return *sims_.back();
  }

  // Splits a reply at white space and drops a leading "ok". A bare "ok" gives an empty list, which
  // is how an empty log is recognised. Any other first word stays, so an error reply does not look
  // empty.
  static std::vector<std::string> Words(const std::string& reply) {
    std::istringstream in(reply);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (!words.empty() && words.front() == "ok") words.erase(words.begin());
    return words;
  }

  // The virtual logger reports names as upper-case hex of their bytes, so "CO2" is expected as
  // "434F32".
  static std::string Hex(const std::string& text) { return QByteArray::fromStdString(text).toHex().toUpper().toStdString(); }

  aq50::test::PortDir ports_;
  aq50::test::TempDir home_;
  std::vector<std::unique_ptr<SimLogger>> sims_;
};

TEST_F(CliSettings, SetSendsNamesLcdAndLockToEveryLogger) {
  SimLogger& a = Plug(0x00A50001, 1);
  SimLogger& b = Plug(0x00A50002, 2);
  // Gives A a unit that differs from B's. As the command has no --lcd-unit, a run that wrote one
  // fixed unit to both loggers would fail one of the two checks at the end.
  a.ControlOk("set table 41 01");  // A shows °F and keeps it
  const Outcome run = Aq50ctl({"set", "--all", "--name", "HALL", "--channel-names", "CO2,Temp,Hum", "--lcd-show",
                               "humidity", "--lock", "on"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Names and LCD settings are reported in separate lines for each logger; one line of each kind
  // is checked, each from a different logger.
  EXPECT_NE(run.out.find("00A50001: names set"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("00A50002: LCD and button lock set"), std::string::npos) << run.out;
  const std::vector<std::string> names = {Hex("HALL"), Hex("CO2"), Hex("Temp"), Hex("Hum")};
  EXPECT_EQ(Words(a.Control("get names")), names);
  EXPECT_EQ(Words(b.Control("get names")), names);
  // Humidity is display=2. The unit is still the 1 set above, so the write kept what the options
  // did not mention.
  EXPECT_EQ(a.Control("get lcd"), "ok unit=1 display=2 lock=1");
  EXPECT_EQ(b.Control("get lcd"), "ok unit=0 display=2 lock=1");
}

TEST_F(CliSettings, AFailingLoggerIsNamedAndTheStatusIsOne) {
  SimLogger& a = Plug(0x00A50001, 1);
  SimOptions refusing;
  // Makes this logger answer command 0x38 with an error status, while the other logger works
  // normally.
  refusing.faults = {"kind=status,cmd=0x38,count=0"};
  Plug(0x00A50002, 2, refusing);
  // The working logger comes first and the refusing one second, so one run has both a success and
  // a failure.
  const Outcome run = Aq50ctl({"set", "00A50001", "00A50002", "--lcd-unit", "f", "--lcd-show", "temperature"});
  // One failing logger is enough for status 1, even though the other was set.
  EXPECT_EQ(run.exitCode, kExitFailure);
  // Failures go to the error output under the logger's ID; the success is still reported on the
  // standard output.
  EXPECT_NE(run.err.find("00A50002: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("(-8)"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("00A50001: LCD and button lock set"), std::string::npos) << run.out;
  // "f" is unit=1 and temperature is display=1. The lock stays 0 because --lock was not given.
  EXPECT_EQ(a.Control("get lcd"), "ok unit=1 display=1 lock=0");
}

TEST_F(CliSettings, PressureByValueAndByAltitudeIsReadBack) {
  SimLogger& a = Plug(0x00A50001, 1);
  Outcome run = Aq50ctl({"set", "--pressure", "1013.5"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The value is rounded to whole hPa before it is sent: 1013.5 becomes 1014.
  EXPECT_NE(run.out.find("air pressure 1014 hPa set"), std::string::npos) << run.out;
  // Kept before the next line overwrites it. Setting 1014 directly on the virtual logger and
  // comparing the two replies checks the stored value without knowing its format.
  const std::string written = a.Control("get pressure");
  a.ControlOk("set pressure 1014");
  EXPECT_EQ(a.Control("get pressure"), written);

  run = Aq50ctl({"set", "00A50001", "--altitude", "1000"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The altitude is turned into a pressure first, and the message gives that result: 1000 m comes
  // out as 902 hPa.
  EXPECT_NE(run.out.find("air pressure 902 hPa set"), std::string::npos) << run.out;
}

TEST_F(CliSettings, WrongInputIsRefusedBeforeAnythingIsSent) {
  SimLogger& a = Plug(0x00A50001, 1);
  // Each row is wrong by itself: a value out of range, options that exclude or need each other, a
  // bad name, an unknown word, nothing to set, or autocal without a valid choice and --yes.
  const std::vector<QStringList> wrong = {
      {"set", "--pressure", "6265"},
      {"set", "--pressure", "483.4"},
      {"set", "--altitude", "10000"},
      {"set", "--altitude", "9999"},  // 278 hPa: more than the logger can hold
      {"set", "--pressure", "1000", "--altitude", "10"},
      {"set", "--name", "A B", "--channel-names", "a,b,c"},
      {"set", "--name", "LAB", "--channel-names", "a,b"},
      {"set", "--name", "LAB"},
      {"set", "--name", "LAB", "--channel-names", "a,,c"},
      {"set", "--name", "", "--channel-names", "a,b,c"},
      {"set", "--name", "A\x01" "B", "--channel-names", "a,b,c"},
      {"set", "--name", "LAB", "--channel-names", "a,b\x1b[2J,c"},
      {"set", "--lcd-unit", "k"},
      {"set", "--lcd-show", "co2"},
      {"set", "--lock", "yes"},
      {"set"},
      {"autocal", "off"},
      {"autocal", "maybe", "--yes"},
  };
  // Plugging in does not clear the log, so it is emptied here; the check after the loop needs it
  // to start empty.
  a.ControlOk("log clear");
  for (const QStringList& args : wrong) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const Outcome run = Aq50ctl(args);
    EXPECT_EQ(run.exitCode, kExitUsage) << run.err;
    // Searching backwards from position 0 can match just at the start, so this tests that the
    // message begins with the program's name.
    EXPECT_EQ(run.err.rfind("aq50ctl: ", 0), 0u) << run.err;
  }
  // Checked once for all rows: not even a request to identify the logger may have been sent.
  EXPECT_TRUE(Words(a.Control("log")).empty()) << a.Control("log");
  // An empty name is the names check's to judge, not a missing option.
  const Outcome empty = Aq50ctl({"set", "--name", "", "--channel-names", "a,b,c"});
  // The message must name --name itself. The check after it rules out the complaint about options
  // that belong together.
  EXPECT_TRUE(empty.err.rfind("aq50ctl: --name: ", 0) == 0) << empty.err;
  EXPECT_EQ(empty.err.find("go together"), std::string::npos) << empty.err;
  // The literal is in two parts because B is a hex digit: written together, "\x01B" would be read
  // as one escape.
  EXPECT_NE(Aq50ctl({"set", "--name", "A\x01" "B", "--channel-names", "a,b,c"}).err.find("control characters"),
            std::string::npos);
  EXPECT_EQ(a.Control("get pressure"), [&] {
    a.ControlOk("set pressure 1013");
    return a.Control("get pressure");
  }());
}

TEST_F(CliSettings, AutocalNeedsYesThenRestartsTheRecordingAndRelocks) {
  // A logger that is already recording and holds 20 records, so that the restart can be seen.
  SimOptions options;
  options.records = 20;
  options.recording = true;
  SimLogger& a = Plug(0x00A50001, 1, options);
  // Turns the button lock on before the run, so the last check shows whether it is on again
  // afterwards.
  a.ControlOk("set table 44 01");
  Outcome run = Aq50ctl({"autocal", "off"});
  EXPECT_EQ(run.exitCode, kExitUsage);
  EXPECT_NE(run.err.find("--yes"), std::string::npos) << run.err;
  // Without --yes the value must still be the 180 it had before.
  EXPECT_EQ(a.Control("get autocal"), "ok 180");

  run = Aq50ctl({"autocal", "00A50001", "off", "--yes"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("auto-calibration off"), std::string::npos) << run.out;
  // Off is stored as 0.
  EXPECT_EQ(a.Control("get autocal"), "ok 0");
  EXPECT_EQ(a.Control("get state"), "ok recording");
  // The lock is the last word of the reply, so the unit and display values do not matter here.
  EXPECT_EQ(Words(a.Control("get lcd")).back(), "lock=1");
}

TEST_F(CliSettings, AutocalFailingMidwayFailsAndKeepsTheLock) {
  SimOptions options;
  options.recording = true;
  // Command 0xA6 is refused. As the expected message shows, the recording has already been stopped
  // by then, so the run fails with part of its work done.
  options.faults = {"kind=status,cmd=0xA6,count=0"};
  SimLogger& a = Plug(0x00A50001, 1, options);
  a.ControlOk("set table 44 01");
  const Outcome run = Aq50ctl({"autocal", "on", "--yes"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  // The message says what took effect: stopped, not restarted, the switch as before.
  EXPECT_NE(run.err.find("its recording was stopped and not started again (its records stay); the switch is as before"),
            std::string::npos)
      << run.err;
  // The logger's own state must agree with the message: the recording was not started again.
  EXPECT_EQ(a.Control("get state"), "ok idle");
  // The lock has to be on even though the run failed.
  EXPECT_EQ(Words(a.Control("get lcd")).back(), "lock=1");
}

}  // namespace
