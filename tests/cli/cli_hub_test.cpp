// aq50ctl with several loggers on a hub and several runs at once, end to end
// against virtual loggers paced at 19200 baud: commands on different loggers
// never disturb each other, a second command on one logger waits for the
// first and then names it, a monitor keeps answering beside other runs,
// records are never erased without consent, a port this user may not open
// is named, and every command's output is whole lines or JSON that parses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aq50ctl_run.h"
#include "sim_logger.h"

namespace {

using aq50::test::CliRun;
using aq50::test::SimLogger;
using aq50::test::SimOptions;

constexpr int kRunTimeoutMs = 120000;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// The user the permission check runs as when the tests run as root.
constexpr uid_t kOrdinaryId = 65534;

QString IdText(uint32_t id) { return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0')).toUpper(); }

// How many requests with this command code the logger logged.
int CountOf(SimLogger& sim, const std::string& command) {
  std::istringstream in(sim.Control("log"));
  std::string word;
  in >> word;
  int n = 0;
  while (in >> word) n += word.rfind(command, 0) == 0 ? 1 : 0;
  return n;
}

class CliHub : public ::testing::Test {
 protected:
  QProcessEnvironment Env() const { return aq50::test::Aq50ctlEnvironment(ports_.path(), home_.path(), QStringLiteral("UTC")); }
  CliRun Aq50ctl(const QStringList& args) { return aq50::test::RunAq50ctl(Env(), args, kRunTimeoutMs); }

  // Several runs started together; their outcomes in the order given.
  std::vector<CliRun> Together(const std::vector<QStringList>& runs) {
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& args : runs) {
      processes.push_back(std::make_unique<QProcess>());
      processes.back()->setProcessEnvironment(Env());
      processes.back()->start(QStringLiteral(AQ50CTL_PATH), args);
    }
    std::vector<CliRun> outcomes;
    for (auto& process : processes) {
      CliRun run;
      EXPECT_TRUE(process->waitForFinished(kRunTimeoutMs));
      run.exitCode = process->exitCode();
      run.out = QString::fromUtf8(process->readAllStandardOutput());
      run.err = QString::fromUtf8(process->readAllStandardError());
      outcomes.push_back(run);
    }
    return outcomes;
  }

  SimLogger& Plug(uint32_t id, int com, int records = 0, bool paced = true) {
    SimOptions options;
    options.id = id;
    options.com = com;
    options.records = records;
    options.paced = paced;
    options.name = "Hub-" + std::to_string(com);
    sims_.push_back(std::make_unique<SimLogger>(ports_.path(), options));
    return *sims_.back();
  }

  aq50::test::TempDir home_;
  aq50::test::PortDir ports_;
  std::vector<std::unique_ptr<SimLogger>> sims_;
};

// Pairs of commands on two different loggers, started at the same moment,
// each find their logger and finish: neither is told its logger is missing
// or its port held.
TEST_F(CliHub, TwoCommandsOnTwoLoggersStartedTogetherBothSucceed) {
  Plug(0x00A50001, 1);
  Plug(0x00A50002, 2);
  Plug(0x00A50003, 3);
  const std::vector<std::pair<QStringList, QStringList>> pairs = {
      {{"set", "00A50001", "--lock", "on"}, {"set", "00A50002", "--lock", "on"}},
      {{"info", "00A50001"}, {"set", "00A50002", "--lcd-unit", "f"}},
      {{"stop", "00A50001"}, {"info", "Hub-2"}},
      {{"set", "COM1", "--lock", "off"}, {"info", "00A50002", "--json"}},
  };
  for (const auto& [first, second] : pairs) {
    const std::vector<CliRun> runs = Together({first, second});
    EXPECT_EQ(runs[0].exitCode, 0) << first.join(' ').toStdString() << ": " << runs[0].err.toStdString();
    EXPECT_EQ(runs[1].exitCode, 0) << second.join(' ').toStdString() << ": " << runs[1].err.toStdString();
  }
}

// Two commands on one logger: the second waits for the first and both
// succeed; a logger busy for longer than the wait is reported busy with the
// run that holds it, status 1, after the wait was announced.
TEST_F(CliHub, ASecondCommandOnOneLoggerWaitsThenNamesTheHolder) {
  SimLogger& sim = Plug(0x00A50001, 1, 8000);
  const std::vector<CliRun> both = Together({{"set", "00A50001", "--lock", "on"}, {"set", "00A50001", "--lcd-unit", "f"}});
  for (const CliRun& run : both) EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

  // A paced download of 8000 records holds the logger for many seconds.
  QProcess download;
  download.setProcessEnvironment(Env());
  download.start(QStringLiteral(AQ50CTL_PATH), {"download", "00A50001", "--out-dir", QString::fromStdString(home_.path())});
  ASSERT_TRUE(download.waitForStarted());
  // Wait until the transfer runs (its first data blocks were asked for).
  for (int i = 0; i < 200 && CountOf(sim, "41") == 0; ++i) usleep(50000);
  ASSERT_GT(CountOf(sim, "41"), 0) << "the download did not start";
  const CliRun info = Aq50ctl({"--wait", "1", "info", "00A50001"});
  EXPECT_EQ(info.exitCode, kExitFailure);
  const QString holder = QStringLiteral("aq50ctl, pid %1").arg(download.processId());
  EXPECT_TRUE(info.err.contains(QStringLiteral("COM1 with 00A50001: in use by %1; waiting up to 1 s").arg(holder)))
      << info.err.toStdString();
  EXPECT_TRUE(info.err.contains(
      QStringLiteral("00A50001: busy: its port COM1 (held by %1) is in use; try again when it is free").arg(holder)))
      << info.err.toStdString();
  EXPECT_TRUE(info.out.isEmpty());
  download.kill();
  download.waitForFinished();
}

// A monitor at half a second keeps its logger answering every round while
// other runs search, list and set the loggers beside it.
TEST_F(CliHub, AMonitorBesideOtherCommandsHasNoStaleReading) {
  Plug(0x00A50001, 1);
  Plug(0x00A50002, 2);
  Plug(0x00A50003, 3);
  QProcess monitor;
  monitor.setProcessEnvironment(Env());
  monitor.start(QStringLiteral(AQ50CTL_PATH),
                {"monitor", "00A50001", "00A50002", "--interval", "0.5", "--count", "16", "--format", "csv"});
  ASSERT_TRUE(monitor.waitForStarted());
  for (int round = 0; round < 3; ++round) {
    const std::vector<CliRun> others =
        Together({{"info", "00A50003"}, {"set", "00A50003", "--lock", "on"}, {"list"}, {"stop", "Hub-3"}});
    for (const CliRun& run : others) EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  }
  ASSERT_TRUE(monitor.waitForFinished(kRunTimeoutMs));
  const QString err = QString::fromUtf8(monitor.readAllStandardError());
  EXPECT_EQ(monitor.exitCode(), 0) << err.toStdString();
  const QStringList lines = QString::fromUtf8(monitor.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1 + 2 * 16);  // the header, then both loggers each round
  for (int i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].endsWith(QStringLiteral(",false"))) << lines[i].toStdString();
    EXPECT_TRUE(lines[i].startsWith(i % 2 == 1 ? QStringLiteral("00A50001,") : QStringLiteral("00A50002,")))
        << lines[i].toStdString();
  }
}

// Off a terminal, a start on a logger that holds records is refused without
// --yes and sends nothing; with --yes it erases them. A logger that holds
// none needs no consent.
TEST_F(CliHub, AStartWithoutConsentOffATerminalErasesNothing) {
  SimLogger& full = Plug(0x00A50001, 1, 120, false);
  Plug(0x00A50002, 2, 0, false);
  const CliRun refused = Aq50ctl({"start", "--all"});
  EXPECT_EQ(refused.exitCode, kExitUsage);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("00A50001 holds 120 records"))) << refused.err.toStdString();
  EXPECT_TRUE(refused.err.contains(QStringLiteral("--yes"))) << refused.err.toStdString();
  EXPECT_FALSE(refused.err.contains(QStringLiteral("00A50002"))) << refused.err.toStdString();
  EXPECT_TRUE(refused.out.isEmpty());
  EXPECT_EQ(CountOf(full, "3D"), 0);
  EXPECT_EQ(Aq50ctl({"info", "00A50001", "--json"}).out.contains(QStringLiteral("\"records_held\": 120")), true);

  EXPECT_EQ(Aq50ctl({"start", "00A50002"}).exitCode, 0);
  const CliRun started = Aq50ctl({"start", "00A50001", "--yes"});
  EXPECT_EQ(started.exitCode, 0) << started.err.toStdString();
  EXPECT_EQ(CountOf(full, "3D"), 1);
}

// Every result line of a command ends with a line end, one line a logger;
// with --json the output is one JSON document whose typed values say what
// took effect.
TEST_F(CliHub, ResultLinesEndWithALineEndAndJsonReadsBack) {
  Plug(0x00A50001, 1, 0, false);
  Plug(0x00A50002, 2, 0, false);
  const struct {
    QStringList args;
    const char* done;   // what each text line says
    const char* step;   // the JSON key of the step that took effect
  } cases[] = {
      {{"start", "--all", "--interval", "10s", "--yes"}, "recording started", "started"},
      {{"stop", "--all"}, "recording stopped", "stopped"},
      {{"set", "--all", "--lock", "on"}, "LCD and button lock set", "lcd_set"},
      {{"set", "--all", "--name", "Room", "--channel-names", "a,b,c"}, "names set", "names_set"},
  };
  for (const auto& c : cases) {
    const CliRun text = Aq50ctl(c.args);
    ASSERT_EQ(text.exitCode, 0) << c.args.join(' ').toStdString() << ": " << text.err.toStdString();
    EXPECT_EQ(text.out, QStringLiteral("00A50001: %1\n00A50002: %1\n").arg(QLatin1String(c.done)))
        << c.args.join(' ').toStdString();

    const CliRun json = Aq50ctl(c.args + QStringList{QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_TRUE(json.out.endsWith(QLatin1Char('\n')));
    QJsonParseError error{};
    const QJsonArray loggers = QJsonDocument::fromJson(json.out.toUtf8(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    ASSERT_EQ(loggers.size(), 2) << json.out.toStdString();
    for (int i = 0; i < 2; ++i) {
      const QJsonObject logger = loggers[i].toObject();
      EXPECT_EQ(logger[QStringLiteral("id")].toString(), IdText(0x00A50001 + static_cast<uint32_t>(i)));
      EXPECT_TRUE(logger[QStringLiteral("ok")].toBool());
      EXPECT_TRUE(logger[QStringLiteral("result")].isDouble());
      EXPECT_EQ(logger[QStringLiteral("result")].toInt(), 0);
      EXPECT_TRUE(logger[QStringLiteral("error")].isNull());
      EXPECT_TRUE(logger[QLatin1String(c.step)].toBool()) << c.step;
    }
  }
  // autocal on one logger: one object.
  const CliRun autocal = Aq50ctl({"autocal", "00A50001", "off", "--yes", "--json"});
  ASSERT_EQ(autocal.exitCode, 0) << autocal.err.toStdString();
  const QJsonObject result = QJsonDocument::fromJson(autocal.out.toUtf8()).object();
  EXPECT_EQ(result[QStringLiteral("auto_calibration")].toString(), QStringLiteral("off"));
  EXPECT_TRUE(result[QStringLiteral("switch_written")].toBool());
  EXPECT_TRUE(result[QStringLiteral("recording")].toBool());
  // Without --json the power-cycle steps come first, then the result line.
  const CliRun steps = Aq50ctl({"autocal", "00A50001", "on", "--yes"});
  ASSERT_EQ(steps.exitCode, 0) << steps.err.toStdString();
  EXPECT_EQ(steps.out, QStringLiteral("00A50001: auto-calibration on; recording restarted\n"));
  EXPECT_LT(steps.err.indexOf(QStringLiteral("Step 1:")), steps.err.indexOf(QStringLiteral("Step 2:")));
  EXPECT_GE(steps.err.indexOf(QStringLiteral("Step 1:")), 0) << steps.err.toStdString();
}

// A start whose names the logger rejects says what took effect: it records,
// its records are gone, its names are the old ones; the JSON says the same.
TEST_F(CliHub, APartlyFailedStartSaysTheLoggersState) {
  SimLogger& sim = Plug(0x00A50001, 1, 0, false);
  sim.ControlOk("fault kind=status,cmd=0x50,count=0");
  const CliRun run = Aq50ctl({"start", "--names", "Room,a,b,c", "--json"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(run.err.contains(QStringLiteral(
      "(-8); it is recording with the new settings and its records were erased; the names are the old ones")))
      << run.err.toStdString();
  const QJsonObject logger = QJsonDocument::fromJson(run.out.toUtf8()).array().at(0).toObject();
  EXPECT_FALSE(logger[QStringLiteral("ok")].toBool());
  EXPECT_EQ(logger[QStringLiteral("result")].toInt(), -8);
  EXPECT_TRUE(logger[QStringLiteral("started")].toBool());
  EXPECT_TRUE(logger[QStringLiteral("records_erased")].toBool());
  EXPECT_EQ(logger[QStringLiteral("names")].toString(), QStringLiteral("old"));
}

// A user who may not open the bridge's device is told so, with where to
// read on, by list (its row says "no access") and by a command that needs
// the logger; both end with status 1.
TEST_F(CliHub, APortThisUserMayNotOpenIsNamed) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run the tool as an ordinary user";
  SimLogger& sim = Plug(0x00A50001, 1, 0, false);
  ASSERT_EQ(::chmod(ports_.path().c_str(), 0755), 0);
  const std::string device = QFileInfo(QString::fromStdString(sim.linkPath())).canonicalFilePath().toStdString();
  const auto asOrdinaryUser = [&](const QStringList& args) {
    QProcess process;
    process.setProcessEnvironment(Env());
    process.setChildProcessModifier([] {
      if (::setgid(kOrdinaryId) != 0 || ::setuid(kOrdinaryId) != 0) ::_exit(125);
    });
    process.setWorkingDirectory(QStringLiteral("/"));
    process.start(QStringLiteral(AQ50CTL_PATH), args);
    CliRun run;
    EXPECT_TRUE(process.waitForFinished(kRunTimeoutMs));
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
  };
  const QString said =
      QStringLiteral("aq50ctl: cannot open %1: permission denied \u2014 see docs/udev.md\n").arg(QString::fromStdString(device));
  const CliRun list = asOrdinaryUser({"list"});
  EXPECT_EQ(list.exitCode, kExitFailure);
  EXPECT_EQ(list.err, said);
  EXPECT_TRUE(list.out.contains(QStringLiteral("no access"))) << list.out.toStdString();
  for (const QStringList& args : {QStringList{"info"}, QStringList{"download", "00A50001"}}) {
    const CliRun run = asOrdinaryUser(args);
    EXPECT_EQ(run.exitCode, kExitFailure) << args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("no logger connected"))) << run.err.toStdString();
  }
}

}  // namespace

namespace {

// On a terminal (the pseudo-terminal of script(1)) start asks before it
// erases, with the number of records, and does what the answer says; autocal
// asks, then has each power-cycle step confirmed with Enter, in order, before
// the recording restarts.
TEST_F(CliHub, OnATerminalTheQuestionsAreAskedAndAnswered) {
  SimLogger& sim = Plug(0x00A50001, 1, 120, false);
  const auto onTerminal = [&](const QStringList& args, const QByteArray& answers) {
    QProcess process;
    process.setProcessEnvironment(Env());
    QStringList quoted;
    for (const QString& arg : args) quoted << QStringLiteral("'%1'").arg(arg);
    process.start(QStringLiteral("script"),
                  {QStringLiteral("-qec"), QStringLiteral(AQ50CTL_PATH " ") + quoted.join(' '), QStringLiteral("/dev/null")});
    EXPECT_TRUE(process.waitForStarted());
    process.write(answers);
    CliRun run;
    EXPECT_TRUE(process.waitForFinished(kRunTimeoutMs));
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    return run;
  };
  const CliRun no = onTerminal({"start", "00A50001"}, "n\n");
  EXPECT_EQ(no.exitCode, kExitFailure) << no.out.toStdString();
  EXPECT_TRUE(no.out.contains(QStringLiteral("00A50001 holds 120 records"))) << no.out.toStdString();
  EXPECT_TRUE(no.out.contains(QStringLiteral("Starting erases 120 records. Start recording? [y/N]"))) << no.out.toStdString();
  EXPECT_EQ(CountOf(sim, "3D"), 0);

  const CliRun yes = onTerminal({"start", "00A50001"}, "y\n");
  EXPECT_EQ(yes.exitCode, 0) << yes.out.toStdString();
  EXPECT_TRUE(yes.out.contains(QStringLiteral("00A50001: recording started"))) << yes.out.toStdString();
  EXPECT_EQ(CountOf(sim, "3D"), 1);

  const CliRun autocal = onTerminal({"autocal", "00A50001", "on"}, "y\n\n\n");
  EXPECT_EQ(autocal.exitCode, 0) << autocal.out.toStdString();
  const qsizetype question = autocal.out.indexOf(QStringLiteral("Go ahead? [y/N]"));
  const qsizetype off = autocal.out.indexOf(QStringLiteral("Step 1: unplug"));
  const qsizetype on = autocal.out.indexOf(QStringLiteral("Step 2: plug"));
  const qsizetype done = autocal.out.indexOf(QStringLiteral("00A50001: auto-calibration on; recording restarted"));
  EXPECT_GE(question, 0) << autocal.out.toStdString();
  EXPECT_LT(question, off);
  EXPECT_LT(off, on);
  EXPECT_LT(on, done);
  EXPECT_EQ(CountOf(sim, "3D"), 2);
}

}  // namespace

namespace {

// A search of every port leaves the loggers it found for shell completion,
// one line each: ID, port, name.
TEST_F(CliHub, ASearchOfEveryPortLeavesTheLoggersForCompletion) {
  Plug(0x00A50001, 1, 0, false);
  Plug(0x00A5BEEF, 4, 0, false);
  ASSERT_EQ(Aq50ctl({"list"}).exitCode, 0);
  QFile cache(QString::fromStdString(home_.path()) + QStringLiteral("/.cache/aq50ctl/loggers"));
  ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(cache.readAll()), QStringLiteral("00A50001\tCOM1\tHub-1\n00A5BEEF\tCOM4\tHub-4\n"));
}

}  // namespace
