// aq50ctl download with several loggers at once, a logger another download
// holds, and targets that cannot take the file: the built program against
// virtual loggers, each run with the test's port folder and a home of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <memory>
#include <string>
#include <vector>

#include "data_file_reader.h"
#include "file_size_limit.h"
#include "sim_logger.h"
#include "aq50ctl_run.h"

namespace {

using aq50::test::PortHolder;
using aq50::test::SimLogger;
using aq50::test::SimOptions;

constexpr int kRunTimeoutMs = 180000;
constexpr int kExitFailure = 1;

using Outcome = aq50::test::CliRun;

class CliDownload : public ::testing::Test {
 protected:
  Outcome Aq50ctl(const QStringList& args) {
    return aq50::test::RunAq50ctl(Environment(), args, kRunTimeoutMs);
  }
  QProcessEnvironment Environment() const { return aq50::test::Aq50ctlEnvironment(ports_.path(), home_.path()); }

  std::string portDir() const { return ports_.path(); }
  QString scratch() const { return QString::fromStdString(scratch_.path()); }

 private:
  aq50::test::PortDir ports_;
  aq50::test::TempDir home_;
  aq50::test::TempDir scratch_;
};

QStringList Lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

size_t RecordsIn(const QString& path) {
  const aq50::datafile::ReadResult read = aq50::datafile::ReadDataFile(path);
  EXPECT_TRUE(read.ok()) << path.toStdString() << ": " << read.errorText.toStdString();
  return read.ok() && !read.file.channels.empty() ? read.file.channels.front().RecordCount() : 0;
}

// Four loggers at once: one whose blocks fail, one unplugged in the middle of
// its transfer. The two others get their whole files, as they would alone;
// the run fails and names the two that did not.
TEST_F(CliDownload, ParallelLoggersKeepTheirFilesWhenOthersFailOrVanish) {
  struct Logger {
    int com;
    uint32_t id;
    int records;
    std::vector<std::string> faults;
    bool complete;
  };
  const std::vector<Logger> loggers = {
      {1, 0x00A50001, 3000, {}, true},
      {2, 0x00A50002, 3000, {"kind=no-answer,cmd=0x41,skip=3,count=0"}, false},
      {3, 0x00A50003, 3000, {"kind=unplug,cmd=0x41,value=4"}, false},
      {4, 0x00A50004, 1200, {}, true},
  };
  std::vector<std::unique_ptr<SimLogger>> sims;
  for (const Logger& logger : loggers) {
    SimOptions options;
    options.com = logger.com;
    options.id = logger.id;
    options.records = logger.records;
    options.faults = logger.faults;
    sims.push_back(std::make_unique<SimLogger>(portDir(), options));
  }

  const Outcome run = Aq50ctl({QStringLiteral("download"), QStringLiteral("--all"), QStringLiteral("--csv"),
                               QStringLiteral("--out-dir"), scratch()});
  EXPECT_EQ(run.exitCode, kExitFailure) << run.err.toStdString();

  const QStringList paths = Lines(run.out);
  QStringList written;
  for (const Logger& logger : loggers) {
    const QString idText = QStringLiteral("%1").arg(logger.id, 8, 16, QLatin1Char('0')).toUpper();
    QStringList own;
    for (const QString& path : paths) {
      if (QFileInfo(path).fileName().startsWith(idText)) own << path;
    }
    if (!logger.complete) {
      EXPECT_TRUE(own.isEmpty()) << idText.toStdString();
      EXPECT_TRUE(run.err.contains(QStringLiteral("aq50ctl: ") + idText + QStringLiteral(": "))) << run.err.toStdString();
      continue;
    }
    ASSERT_EQ(own.size(), 2) << idText.toStdString() << "\n" << run.out.toStdString();
    EXPECT_TRUE(own[0].endsWith(QStringLiteral(".thc")));
    EXPECT_EQ(RecordsIn(own[0]), static_cast<size_t>(logger.records)) << idText.toStdString();
    EXPECT_TRUE(QFileInfo(own[1]).size() > 0);
    written << QFileInfo(own[0]).fileName() << QFileInfo(own[1]).fileName();
  }
  // Nothing else in the folder: no file of a failed logger, no temporary.
  QStringList present = QDir(scratch()).entryList(QDir::Files | QDir::Hidden);
  present.sort();
  written.sort();
  EXPECT_EQ(present, written);
  // The output names the files in the order of the loggers.
  QStringList ids;
  for (const QString& path : paths) ids << QFileInfo(path).fileName().left(8);
  QStringList sorted = ids;
  sorted.sort();
  EXPECT_EQ(ids.join(' ').toStdString(), sorted.join(' ').toStdString());
}

// --jobs 1 downloads one logger after the other and writes the same files.
TEST_F(CliDownload, OneJobAtATimeGivesTheSameFiles) {
  std::vector<std::unique_ptr<SimLogger>> sims;
  for (int i = 0; i < 3; ++i) {
    SimOptions options;
    options.com = i + 1;
    options.id = 0x00A50001 + static_cast<uint32_t>(i);
    options.records = 200 * (i + 1);
    sims.push_back(std::make_unique<SimLogger>(portDir(), options));
  }
  for (const char* jobs : {"1", "2"}) {
    const QString folder = scratch() + QStringLiteral("/jobs") + QLatin1String(jobs);
    const Outcome run = Aq50ctl({QStringLiteral("download"), QStringLiteral("--all"), QStringLiteral("--jobs"),
                                 QLatin1String(jobs), QStringLiteral("--out-dir"), folder});
    ASSERT_EQ(run.exitCode, 0) << jobs << ": " << run.err.toStdString();
    const QStringList paths = Lines(run.out);
    ASSERT_EQ(paths.size(), 3) << run.out.toStdString();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RecordsIn(paths[i]), static_cast<size_t>(200 * (i + 1))) << jobs;
  }
}

// A logger whose port another download holds is busy, not missing, and the
// holder is named.
TEST_F(CliDownload, ALoggerHeldElsewhereIsReportedBusyWithItsHolder) {
  SimOptions options;
  options.records = 10;
  SimLogger sim(portDir(), options);
  const PortHolder holder(portDir() + "/COM1");
  ASSERT_TRUE(holder.holds());
  // The port is waited for a while (--wait 1), saying so, then reported.
  const Outcome run = Aq50ctl({QStringLiteral("--wait"), QStringLiteral("1"), QStringLiteral("download"),
                               QStringLiteral("00A50001"), QStringLiteral("--out-dir"), scratch()});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("aq50ctl: COM1: in use by "))) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("\naq50ctl: 00A50001: busy: its port COM1 (held by ")))
      << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("pid %1)").arg(getpid()))) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains(QStringLiteral("no such logger")));
  EXPECT_TRUE(QDir(scratch()).isEmpty());
}

// A write that fails names its reason, and leaves no file that looks whole.
TEST_F(CliDownload, AWriteThatFailsNamesTheReason) {
  SimOptions options;
  options.records = 2000;
  SimLogger sim(portDir(), options);
  {
    const Outcome run = Aq50ctl({QStringLiteral("download"), QStringLiteral("-o"), QStringLiteral("/dev/full"),
                                 QStringLiteral("--force")});
    EXPECT_EQ(run.exitCode, kExitFailure);
    EXPECT_TRUE(run.err.contains(QStringLiteral("No space left on device"))) << run.err.toStdString();
  }
  {
    // The data file is about 12 kB: it cannot be written under a 4 kB limit.
    const aq50::test::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    const Outcome run = Aq50ctl({QStringLiteral("download"), QStringLiteral("--out-dir"), scratch()});
    EXPECT_EQ(run.exitCode, kExitFailure);
    EXPECT_TRUE(run.err.contains(QStringLiteral("File too large"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Unknown error"))) << run.err.toStdString();
  }
  EXPECT_TRUE(QDir(scratch()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace

// The words of a control reply after its "ok".
QStringList ReplyWords(const std::string& reply) {
  QStringList words = QString::fromStdString(reply).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (!words.isEmpty() && words.front() == QStringLiteral("ok")) words.removeFirst();
  return words;
}

// One download asks the logger for nothing it does not need: the identity
// query (which brings the settings table along), the transfer's header and
// its blocks, and nothing else. The transfer's header says how many records
// the logger holds, so the progress counts towards them without a record
// count query of its own.
TEST_F(CliDownload, ADownloadAsksTheLoggerOnlyWhatItNeeds) {
  // 2000 records at 60 s: 12000 bytes in 12 blocks; 3 hours want 180.
  const struct {
    const char* what;
    QStringList args;
    const char* headerData;  // the records asked for, times 6, little-endian
    int blocks;
    int records;
  } cases[] = {
      {"all records", {}, "0000", 12, 2000},
      {"the last 3 hours", {QStringLiteral("--hours"), QStringLiteral("3")}, "3804", 2, 180},
  };
  SimOptions options;
  options.records = 2000;
  SimLogger sim(portDir(), options);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim.ControlOk("log clear");
    // As a worker of a parallel download, so that its progress lines show.
    const QString folder = scratch() + QLatin1Char('/') + QString::number(&c - cases);
    const Outcome run = Aq50ctl(QStringList{QStringLiteral("download"), QStringLiteral("00A50001"),
                                            QStringLiteral("--worker-port"), QStringLiteral("1"),
                                            QStringLiteral("--out-dir"), folder} +
                                c.args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    QStringList expected = {QStringLiteral("55:00:"), QStringLiteral("55:01:00"), QStringLiteral("55:02:00")};
    for (int part = 0; part < 3; ++part) {
      expected << QStringLiteral("40:0%1:%2").arg(part).arg(QLatin1String(c.headerData));
    }
    for (int block = 0; block < c.blocks; ++block) expected << QStringLiteral("41:06:");
    EXPECT_EQ(ReplyWords(sim.Control("log")), expected);

    const QStringList lines = Lines(run.out);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(RecordsIn(lines.back()), static_cast<size_t>(c.records));
    // Every progress line counts towards the records the transfer brings.
    int progressLines = 0;
    for (const QString& line : lines) {
      if (!line.startsWith(QStringLiteral("@progress "))) continue;
      ++progressLines;
      EXPECT_TRUE(line.endsWith(QStringLiteral(" %1").arg(c.records))) << line.toStdString();
    }
    EXPECT_GT(progressLines, 0) << run.out.toStdString();
  }
}

// A run killed in the middle of a data block leaves the logger answering it
// for up to half a second. A run started at once waits for the line to go
// quiet before it asks anything, instead of reading the rest of that answer as
// its own and giving up on a logger that is there.
TEST_F(CliDownload, ARunStartedWhileAKilledRunsAnswerIsStillComingFindsTheLogger) {
  SimOptions options;
  options.records = 2000;
  options.paced = true;
  SimLogger sim(portDir(), options);
  const struct {
    const char* what;
    QStringList args;
  } nextRuns[] = {
      {"list", {QStringLiteral("list")}},
      {"download", {QStringLiteral("download"), QStringLiteral("--hours"), QStringLiteral("1"),
                    QStringLiteral("--out-dir"), QStringLiteral("next")}},
  };
  for (const auto& next : nextRuns) {
    SCOPED_TRACE(next.what);
    sim.ControlOk("log clear");
    QProcess killed;
    killed.setProcessEnvironment(Environment());
    killed.start(QStringLiteral(AQ50CTL_PATH),
                 {QStringLiteral("-q"), QStringLiteral("download"), QStringLiteral("--out-dir"), scratch()});
    ASSERT_TRUE(killed.waitForStarted());
    // Killed as soon as its second block was asked for: the answer has just begun.
    bool asked = false;
    for (int waited = 0; waited < kRunTimeoutMs && !asked && killed.state() == QProcess::Running; waited += 2) {
      const QStringList log = ReplyWords(sim.Control("log"));
      asked = log.filter(QStringLiteral("41:")).size() >= 2;
      if (!asked) QThread::msleep(2);
    }
    ASSERT_TRUE(asked) << "the transfer did not get that far";
    ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
    killed.waitForFinished();

    QStringList args = next.args;
    if (args.back() == QStringLiteral("next")) args.back() = scratch() + QStringLiteral("/next");
    const Outcome run = Aq50ctl(args);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("00A50001")) || run.out.contains(QStringLiteral(".thc")))
        << run.out.toStdString();
  }
  EXPECT_TRUE(QDir(scratch()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Off a terminal a parallel download reports each logger in a few plain lines
// on stderr: no escape sequences, no carriage returns, and with -q nothing.
TEST_F(CliDownload, OffATerminalEachLoggerGetsPlainProgressLines) {
  SimOptions good;
  good.records = 1000;
  const SimLogger first(portDir(), good);
  SimOptions failing;
  failing.com = 2;
  failing.id = 0x00A50002;
  failing.records = 1000;
  failing.faults = {"kind=no-answer,cmd=0x41,count=0"};
  const SimLogger second(portDir(), failing);

  const Outcome run = Aq50ctl({QStringLiteral("download"), QStringLiteral("--all"), QStringLiteral("--out-dir"),
                               scratch() + QStringLiteral("/plain")});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_FALSE(run.err.contains(QLatin1Char('\x1b'))) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains(QLatin1Char('\r'))) << run.err.toStdString();
  QStringList firstLines;
  QStringList secondLines;
  for (const QString& line : Lines(run.err)) {
    if (line.startsWith(QStringLiteral("1/2 00A50001 AQ50-SIM: "))) firstLines << line.section(QStringLiteral(": "), 1);
    if (line.startsWith(QStringLiteral("2/2 00A50002 AQ50-SIM: "))) secondLines << line.section(QStringLiteral(": "), 1);
  }
  EXPECT_EQ(firstLines, (QStringList{QStringLiteral("started"), QStringLiteral("25%"), QStringLiteral("50%"),
                                     QStringLiteral("75%"), QStringLiteral("done")}))
      << run.err.toStdString();
  ASSERT_GE(secondLines.size(), 2) << run.err.toStdString();
  EXPECT_EQ(secondLines.front(), QStringLiteral("started"));
  EXPECT_EQ(secondLines.back(), QStringLiteral("failed"));
  EXPECT_FALSE(secondLines.contains(QStringLiteral("done")));
  EXPECT_TRUE(run.err.contains(QStringLiteral("00A50002"))) << run.err.toStdString();

  const Outcome quiet = Aq50ctl({QStringLiteral("-q"), QStringLiteral("download"), QStringLiteral("00A50001"),
                                 QStringLiteral("00A50002"), QStringLiteral("--out-dir"), scratch() + QStringLiteral("/quiet")});
  EXPECT_EQ(quiet.exitCode, kExitFailure);
  EXPECT_FALSE(quiet.err.contains(QStringLiteral("started"))) << quiet.err.toStdString();
  EXPECT_FALSE(quiet.err.contains(QStringLiteral(": done"))) << quiet.err.toStdString();
}
