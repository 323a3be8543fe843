// aq50ctl archive against a virtual logger that keeps recording: successive
// runs join into one segment per run of records, restarts and a new interval
// begin segments of their own, and a run killed midway loses nothing.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data_file_reader.h"
#include "graph_model.h"
#include "sim_logger.h"
#include "aq50ctl_run.h"

namespace {

using aq50::test::SimLogger;
using aq50::test::SimOptions;

constexpr int kRunTimeoutMs = 120000;
constexpr int kWaitMs = 60000;
constexpr char kId[] = "00A50001";

using aq50::test::CliRun;

// One segment as the archive holds it.
struct Segment {
  int64_t start = 0;
  uint32_t interval = 0;
  std::vector<uint16_t> co2;
};

class CliArchive : public ::testing::Test {
 protected:
  CliArchive() : archive_(QString::fromStdString(home_.path()) + QStringLiteral("/archive")) {}

  QProcessEnvironment Environment() const {
    return aq50::test::Aq50ctlEnvironment(ports_.path(), home_.path(), QStringLiteral("JST-9"));
  }

  CliRun Aq50ctl(const QStringList& args) { return aq50::test::RunAq50ctl(Environment(), args, kRunTimeoutMs); }

  CliRun Archive() { return Aq50ctl({"archive", "--all", "--dir", archive_}); }

  // The logger takes `count` records, each with a CO2 code of its own (the
  // next value), one interval apart on its clock.
  void Record(SimLogger& sim, int count, int interval) {
    for (int i = 0; i < count; ++i) {
      sim.ControlOk("set current " + std::to_string(next_++) + " 1200 1500");
      sim.ControlOk("advance " + std::to_string(interval));
    }
  }

  // The recorded start the logger states (settings table bytes 2-9).
  static int64_t TableStart(SimLogger& sim) {
    const std::string reply = sim.Control("get table");
    uint64_t value = 0;
    for (int b = 7; b >= 0; --b) value = value << 8 | std::stoul(reply.substr(3 + 2 * (2 + b), 2), nullptr, 16);
    return static_cast<int64_t>(value);
  }

  // Every segment file of the logger, oldest values first; each must read as
  // a whole data file.
  std::vector<Segment> Segments() const {
    std::vector<Segment> out;
    const QDir folder(archive_ + QStringLiteral("/") + kId);
    for (const QString& name : folder.entryList({"*.thc"}, QDir::Files)) {
      const aq50::datafile::ReadResult read = aq50::datafile::ReadDataFile(folder.filePath(name));
      EXPECT_TRUE(read.ok()) << name.toStdString() << ": " << read.errorText.toStdString();
      if (!read.ok()) continue;
      const aq50::datafile::DataChannel& co2 = read.file.channels.at(0);
      out.push_back({co2.start.utcSeconds, co2.interval, co2.codes});
    }
    std::sort(out.begin(), out.end(), [](const Segment& a, const Segment& b) { return a.co2 < b.co2; });
    return out;
  }

  // Every file under the archive with its bytes.
  std::map<QString, QByteArray> Snapshot() const {
    std::map<QString, QByteArray> files;
    const QStringList names = QDir(archive_ + QStringLiteral("/") + kId).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
      if (name == QStringLiteral(".lock")) continue;
      QFile file(archive_ + QStringLiteral("/") + kId + QStringLiteral("/") + name);
      if (file.open(QIODevice::ReadOnly)) files[name] = file.readAll();
    }
    return files;
  }

  static std::vector<uint16_t> Values(uint16_t first, uint16_t last) {
    std::vector<uint16_t> out;
    for (uint16_t v = first; v <= last; ++v) out.push_back(v);
    return out;
  }

  aq50::test::TempDir home_;
  aq50::test::PortDir ports_;
  QString archive_;
  int next_ = 500;
};

TEST_F(CliArchive, SuccessiveRunsHoldEveryRecordOnceAcrossARestartAndANewInterval) {
  SimOptions options;
  options.name = "../../escape";  // the archive's names come from the ID only
  // The logger's clock stands almost still and moves only when told.
  options.extraArgs = {"--time-scale", "0.0001"};
  SimLogger sim(ports_.path(), options);
  sim.ControlOk("set table 11 00");  // endless
  sim.ControlOk("set current " + std::to_string(next_++) + " 1200 1500");
  sim.ControlOk("recording on");  // the first record at once
  Record(sim, 9, 60);             // 500..509
  const int64_t firstStart = TableStart(sim);

  CliRun run = Archive();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("00A50001: 10 new records"))) << run.out.toStdString();

  Record(sim, 5, 60);  // 510..514
  run = Archive();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("00A50001: 5 new records"))) << run.out.toStdString();

  // Nothing new: nothing written. The transfer's header gives the record
  // count, so the logger is not asked for it (0x34) apart.
  const auto unchanged = Snapshot();
  sim.ControlOk("log clear");
  run = Archive();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("00A50001: no new records"))) << run.out.toStdString();
  EXPECT_EQ(Snapshot(), unchanged);
  const std::string requests = sim.Control("log");
  EXPECT_NE(requests.find("40:"), std::string::npos) << requests;
  EXPECT_EQ(requests.find("34:"), std::string::npos) << requests;

  // A restarted recording: the memory is erased and a new run begins.
  sim.ControlOk("set current " + std::to_string(next_++) + " 1200 1500");  // 515
  ASSERT_EQ(Aq50ctl({"start", kId, "--interval", "1m", "--endless", "--yes"}).exitCode, 0);
  const int64_t secondStart = TableStart(sim);
  Record(sim, 4, 60);  // 516..519
  run = Archive();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("00A50001: 5 new records"))) << run.out.toStdString();
  Record(sim, 5, 60);  // 520..524
  run = Archive();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("00A50001: 5 new records"))) << run.out.toStdString();

  // A new interval (the logger restarts for it).
  sim.ControlOk("set current " + std::to_string(next_++) + " 1200 1500");  // 525
  ASSERT_EQ(Aq50ctl({"start", kId, "--interval", "2m", "--endless", "--yes"}).exitCode, 0);
  const int64_t thirdStart = TableStart(sim);
  Record(sim, 3, 120);  // 526..528
  run = Archive();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  Record(sim, 4, 120);  // 529..532
  run = Archive();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("00A50001: 4 new records"))) << run.out.toStdString();

  const std::vector<Segment> segments = Segments();
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].co2, Values(500, 514));
  EXPECT_EQ(segments[0].start, firstStart);
  EXPECT_EQ(segments[0].interval, 60u);
  EXPECT_EQ(segments[1].co2, Values(515, 524));
  EXPECT_EQ(segments[1].start, secondStart);
  EXPECT_EQ(segments[1].interval, 60u);
  EXPECT_EQ(segments[2].co2, Values(525, 532));
  EXPECT_EQ(segments[2].start, thirdStart);
  EXPECT_EQ(segments[2].interval, 120u);

  // Only the logger's folder, named by its ID, and only segment files in it.
  EXPECT_EQ(QDir(archive_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{kId});
  // The graph viewer opens every segment like any data file: 33 records in all.
  size_t graphed = 0;
  for (const auto& [name, bytes] : Snapshot()) {
    EXPECT_TRUE(name.startsWith(QStringLiteral("00A50001_")) && name.endsWith(QStringLiteral(".thc")))
        << name.toStdString();
    const auto graph = aq50::graph::LoadGraphFile(archive_ + QStringLiteral("/") + kId + QStringLiteral("/") + name);
    ASSERT_TRUE(graph.ok()) << graph.message.toStdString();
    graphed += graph.file->channels.at(0).recordCount;
  }
  EXPECT_EQ(graphed, 33u);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home_.path()) + QStringLiteral("/escape")));
}

TEST_F(CliArchive, ARunKilledMidwayLeavesTheArchiveAsItWasAndTheNextRunCompletesIt) {
  SimOptions options;
  options.records = 1500;
  options.extraArgs = {"--time-scale", "0.0001"};
  SimLogger sim(ports_.path(), options);
  CliRun run = Archive();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const auto before = Snapshot();
  ASSERT_EQ(before.size(), 1u);
  const std::vector<uint16_t> firstCodes = Segments().at(0).co2;

  // More records, then a run killed at different points of its transfer.
  sim.ControlOk("set table 11 00");
  sim.ControlOk("recording on");
  sim.ControlOk("advance 600");
  sim.ControlOk("paced on");
  for (const int blocks : {1, 4, 8}) {
    SCOPED_TRACE(blocks);
    sim.ControlOk("log clear");
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(QStringLiteral(AQ50CTL_PATH), {"archive", "--all", "--dir", archive_});
    ASSERT_TRUE(process.waitForStarted());
    // Killed once this many blocks were asked for.
    bool reached = false;
    for (int waited = 0; waited < kWaitMs && !reached && process.state() == QProcess::Running; waited += 20) {
      const std::string log = sim.Control("log");
      size_t count = 0;
      for (size_t at = log.find("41:"); at != std::string::npos; at = log.find("41:", at + 1)) ++count;
      reached = count >= static_cast<size_t>(blocks);
      if (!reached) QThread::msleep(20);
    }
    ASSERT_TRUE(reached) << "the transfer did not get that far";
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished();
    EXPECT_EQ(Snapshot(), before);
    // The reply the logger was sending is dropped with the line, as when the
    // cable is pulled and put back; the next run starts on a clean line.
    sim.ControlOk("unplug");
    sim.ControlOk("plug");
  }

  sim.ControlOk("paced off");
  run = Archive();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("00A50001: 11 new records"))) << run.out.toStdString();
  const std::vector<Segment> segments = Segments();
  ASSERT_EQ(segments.size(), 1u);
  ASSERT_EQ(segments[0].co2.size(), firstCodes.size() + 11);
  EXPECT_TRUE(std::equal(firstCodes.begin(), firstCodes.end(), segments[0].co2.begin()));
}

}  // namespace
