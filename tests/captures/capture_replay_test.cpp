// aq50ctl --capture and AQ50_CAPTURE against virtual loggers, and aq50sim
// --replay of what they wrote: the replayed logger gives a second download
// the same data file, a different request is named, and the capture file is
// written safely and holds nothing from outside the exchange.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "replay_run.h"
#include "sim_logger.h"

namespace {

using aq50::test::ProgramRun;
using aq50::test::ReplayLogger;
using aq50::test::SimLogger;
using aq50::test::SimOptions;
using aq50::test::TempDir;

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The documented line forms: header lines, and records of the events.
bool IsHeaderLine(const QString& line) {
  static const QRegularExpression header(
      QStringLiteral(R"(^(#.*|varying 0x[0-9a-f]{2} \d+ \d+|program \S+ \S+|timezone \S+ [+-]\d{4})$)"));
  return header.match(line).hasMatch();
}
bool IsRecordLine(const QString& line) {
  static const QRegularExpression record(QStringLiteral(
      R"(^\d+ COM\d+ (open -?\d+|close|flush (in|out) -?\d+|status -?\d+( 0x[0-9a-f]{2})?|write -?\d+( [0-9a-f]{2})+|)"
      R"(rx( [0-9a-f]{2})+|read -?\d+ want=\d+ wait=\d+/\d+)$)"));
  return record.match(line).hasMatch();
}

class CaptureReplay : public ::testing::Test {
 protected:
  ProgramRun Aq50ctl(const QStringList& args, const QStringList& environment = {}) {
    return aq50::test::RunAq50ctlIn(ports_.path(), home_.path(), args, {}, environment);
  }
  std::string ports() const { return ports_.path(); }
  QString scratch(const QString& name) const { return QString::fromStdString(scratch_.path()) + '/' + name; }

  // A download of a virtual logger holding `records` with the capture in `capture`.
  void CaptureDownload(int records, const QString& capture, const QString& dataFile) {
    SimOptions options;
    options.records = records;
    SimLogger sim(ports(), options);
    const ProgramRun run = Aq50ctl({"-q", "--capture", capture, "download", "-o", dataFile});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(sim.Stop(), 0);
  }

 private:
  TempDir ports_, home_, scratch_;
};

// The issue's first proof: a full memory downloaded with the capture on, the
// capture replayed as the logger, a second download: the same data file.
TEST_F(CaptureReplay, ReplayOfAFullDownloadGivesASecondDownloadTheSameDataFile) {
  const QString capture = scratch("full.cap");
  CaptureDownload(8000, capture, scratch("first.thc"));
  ASSERT_GT(QFileInfo(scratch("first.thc")).size(), 8000 * 6);

  ReplayLogger logger(ports(), capture, {"--time-scale", "10"});
  ASSERT_TRUE(logger.ready());
  const ProgramRun second = Aq50ctl({"-q", "download", "-o", scratch("second.thc")});
  const ProgramRun replay = logger.Finish();
  EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
  EXPECT_EQ(replay.exitCode, 0) << replay.err.toStdString();
  EXPECT_TRUE(Contents(scratch("second.thc")) == Contents(scratch("first.thc")));
}

// A replay that meets another exchange than the recorded one ends with
// status 1 and names the first request that differs, or the one that never came.
TEST_F(CaptureReplay, ReplayNamesTheFirstRequestThatDiffers) {
  const QString capture = scratch("download.cap");
  CaptureDownload(30, capture, scratch("first.thc"));
  struct Case {
    const char* what;
    QStringList args;
    QStringList report;  // what the replay's report says
  };
  const std::vector<Case> cases = {
      // info identifies the logger as a download does, then asks for the
      // records it holds where the download asked for the transfer header.
      {"another command", {"info"}, {"replay mismatch", "request 4 of", "expected 01 40 00", "(command 0x40, sub 0x00)",
                                     "came 01 34 00 00 00 35 00", "(command 0x34, sub 0x00)"}},
      // Nobody asks: the first request is reported as missing.
      {"no exchange at all", {}, {"replay incomplete", "request 1 of", "never came", "(command 0x55, sub 0x00)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayLogger logger(ports(), capture, {"--time-scale", "10"});
    ASSERT_TRUE(logger.ready());
    if (!c.args.isEmpty()) {
      EXPECT_NE(Aq50ctl(c.args).exitCode, 0);
    }
    const ProgramRun replay = logger.Finish();
    EXPECT_EQ(replay.exitCode, 1);
    for (const QString& text : c.report) {
      EXPECT_TRUE(replay.err.contains(text)) << text.toStdString() << "\n" << replay.err.toStdString();
    }
  }
}

// The capture file: a fresh one is the user's alone, an old one is replaced,
// and a link or anything that is not a regular file is refused with a message,
// leaving what is there untouched.
TEST_F(CaptureReplay, CaptureFileIsWrittenSafely) {
  SimOptions options;
  options.records = 10;
  SimLogger sim(ports(), options);

  const QString fresh = scratch("fresh.cap");
  ASSERT_EQ(Aq50ctl({"--capture", fresh, "list"}).exitCode, 0);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(Contents(fresh).startsWith("aq50-capture 1\n"));

  const QString old = scratch("old.cap");
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an old capture\n");
  }
  ::chmod(QFile::encodeName(old).constData(), 0644);
  ASSERT_EQ(Aq50ctl({"--capture", old, "list"}).exitCode, 0);
  EXPECT_TRUE(Contents(old).startsWith("aq50-capture 1\n"));
  ASSERT_EQ(::stat(QFile::encodeName(old).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const QString target = scratch("target.txt");
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me\n");
  }
  const QString link = scratch("link.cap");
  ASSERT_TRUE(QFile::link(target, link));
  const QString folder = scratch("folder.cap");
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Refused {
    QString path;
    const char* why;
  };
  for (const Refused& r : {Refused{link, "symbolic link"}, Refused{folder, "not a regular file"},
                           Refused{scratch("missing/x.cap"), "cannot be written"}}) {
    SCOPED_TRACE(r.why);
    const ProgramRun run = Aq50ctl({"--capture", r.path, "list"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("cannot capture into"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String(r.why))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << "no logger may be asked: " << run.out.toStdString();
  }
  // Asked for through the environment, the refusal is said and the run goes on without a capture.
  const ProgramRun viaEnvironment = Aq50ctl({"list"}, {QStringLiteral("AQ50_CAPTURE=") + link});
  EXPECT_EQ(viaEnvironment.exitCode, 0) << viaEnvironment.err.toStdString();
  EXPECT_TRUE(viaEnvironment.err.contains(QStringLiteral("AQ50_CAPTURE: no capture: the path is a symbolic link")))
      << viaEnvironment.err.toStdString();
  EXPECT_EQ(Contents(target), QByteArray("keep me\n"));
}

// What a capture holds: its header, then records of the documented form only;
// none of the folders, file names, user or machine names of the run.
TEST_F(CaptureReplay, CaptureHoldsTheExchangeAndNothingElse) {
  const QString outDir = scratch("Private-Folder-7f3a");
  ASSERT_TRUE(QDir().mkpath(outDir));
  const QString capture = scratch("what.cap");
  CaptureDownload(50, capture, outDir + QStringLiteral("/Secret-Name-91c.thc"));
  const QString text = QString::fromUtf8(Contents(capture));

  QStringList outside = {QStringLiteral("Private-Folder-7f3a"), QStringLiteral("Secret-Name-91c"),
                         QString::fromStdString(ports()), QDir::homePath()};
  if (const passwd* user = ::getpwuid(::geteuid())) outside << QString::fromLocal8Bit(user->pw_name);
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') outside << QString::fromLocal8Bit(host);
  for (const QString& word : outside) {
    // A one-letter name could stand anywhere; such a name says nothing either.
    if (word.size() > 3) {
      EXPECT_FALSE(text.contains(word)) << word.toStdString();
    }
  }

  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("aq50-capture 1"));
  std::set<QString> events;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const bool isRecord = IsRecordLine(lines[i]);
    EXPECT_TRUE(isRecord || IsHeaderLine(lines[i])) << lines[i].left(120).toStdString();
    if (isRecord) events.insert(lines[i].section(QLatin1Char(' '), 2, 2));
  }
  EXPECT_EQ(events, (std::set<QString>{"open", "close", "flush", "status", "write", "rx", "read"}));
  EXPECT_TRUE(text.contains(QStringLiteral("\nprogram aq50ctl ")));
  EXPECT_TRUE(text.contains(QStringLiteral("\ntimezone ")));
}

// AQ50_CAPTURE reaches the processes of a parallel download: one file with one
// header and whole lines from every process; replaying each logger's part
// as its port gives the same parallel download the same data files.
TEST_F(CaptureReplay, EnvironmentCaptureGathersAParallelDownload) {
  const QString capture = scratch("parallel.cap");
  {
    std::vector<std::unique_ptr<SimLogger>> sims;
    for (int com : {1, 2}) {
      SimOptions options;
      options.com = com;
      options.id = 0x00A50000u + static_cast<uint32_t>(com);
      options.records = 1500 * com;
      sims.push_back(std::make_unique<SimLogger>(ports(), options));
    }
    const ProgramRun run = Aq50ctl({"-q", "download", "--all", "--out-dir", scratch("first")},
                                   {QStringLiteral("AQ50_CAPTURE=") + capture});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  }
  const QString text = QString::fromUtf8(Contents(capture));
  EXPECT_EQ(text.count(QStringLiteral("aq50-capture 1\n")), 1);
  EXPECT_GE(text.count(QStringLiteral("\nprogram aq50ctl ")), 2) << "the worker processes wrote no program line";
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    ASSERT_TRUE(IsRecordLine(lines[i]) || IsHeaderLine(lines[i]))
        << "lines of two processes mixed: " << lines[i].left(120).toStdString();
  }

  std::vector<std::unique_ptr<ReplayLogger>> loggers;
  for (const char* com : {"1", "2"}) {
    loggers.push_back(std::make_unique<ReplayLogger>(ports(), capture, QStringList{"--com", com, "--time-scale", "10"}));
    ASSERT_TRUE(loggers.back()->ready()) << "COM" << com;
  }
  const ProgramRun again = Aq50ctl({"-q", "download", "--all", "--out-dir", scratch("second")});
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  for (auto& logger : loggers) {
    const ProgramRun replay = logger->Finish();
    EXPECT_EQ(replay.exitCode, 0) << replay.err.toStdString();
  }
  // The names carry the time of the download; in ID order the files pair up.
  const QStringList first = QDir(scratch("first")).entryList({"*.thc"}, QDir::Files, QDir::Name);
  const QStringList second = QDir(scratch("second")).entryList({"*.thc"}, QDir::Files, QDir::Name);
  ASSERT_EQ(first.size(), 2);
  ASSERT_EQ(second.size(), 2);
  for (qsizetype i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].left(9), second[i].left(9));
    EXPECT_TRUE(Contents(scratch("second/") + second[i]) == Contents(scratch("first/") + first[i]))
        << first[i].toStdString();
  }
}

}  // namespace
