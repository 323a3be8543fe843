// The download session's run end to end: virtual loggers are found by the
// device detection, selected, and downloaded into data files that are read
// back; the messages, the session's signals and state, the polling switch and
// the graph hand-off follow the run through success, empty loggers, failures,
// cancels (also from another thread) and a transfer that never ends. The
// session is driven directly there; with the device worker, the run's link
// calls leave its thread, a logger waits up to a second for other device
// work, and a cancel or the session's end stops the transfer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "events_until.h"
#include "KvAq50Com.h"
#include "data_file_reader.h"
#include "device_detection.h"
#include "download_prefs.h"
#include "download_run.h"
#include "download_session.h"
#include "aq50/le_bytes.h"
#include "no_view.h"
#include "sim_logger.h"
#include "string_table.h"
#include "folders.h"

namespace aq50::downloadtest {
namespace {

// As eight hex digits these are the IDs that the file names, folders and error reports carry, so
// kIdA shows up as 00A50001. The tests look for that text, and a changed value has to be changed
// in the expected strings too.
constexpr uint32_t kIdA = 0x00A50001;
constexpr uint32_t kIdB = 0x00A50002;
constexpr uint32_t kIdC = 0x00A50003;

using test::NoView;

// A run of a session driven directly (no device worker): it is over by the
// time Start returns.
DownloadRunResult RunNow(DownloadSession& session, const DownloadSettings& settings, const DownloadHooks& hooks = {}) {
  // The callback writes into this local by reference, which is sound only because the run is over
  // before Start returns. Should that promise break, the expectation fails and value_or hands back
  // a default result, so the caller goes on to its own checks instead of reading an empty
  // optional.
  std::optional<DownloadRunResult> result;
  session.Start(settings, hooks, [&result](const DownloadRunResult& run) { result = run; });
  EXPECT_TRUE(result.has_value()) << "the run was not over when Start returned";
  return result.value_or(DownloadRunResult{});
}

// Records what the session signals (what the download page would show), and
// the session's and the poll's state at each signal.
class PageObserver final {
 public:
  // The connections have no context object, so they are not undone when the observer goes; the
  // session must not signal after that. In the fixture the observer is declared last of the two
  // and therefore goes first, when no run is left to signal. The event strings keep the order of
  // the signals, which the tests compare as a whole.
  PageObserver(DownloadSession& session, const DeviceDetection& detection) : session_(session), detection_(detection) {
    QObject::connect(&session, &DownloadSession::statusReset, [this] { events.push_back("reset"); });
    QObject::connect(&session, &DownloadSession::runStarted, [this](int total) {
      events.push_back("started " + std::to_string(total));
      Check();
    });
    QObject::connect(&session, &DownloadSession::loggerStarted,
                     [this](int number, int total, const DeviceEntry& entry, const QString& path) {
                       events.push_back("logger " + std::to_string(number) + "/" + std::to_string(total));
                       startedIds.push_back(entry.serial);
                       paths.push_back(path);
                       Check();
                     });
    // Progress is kept as a count and the last values only, not in the event list, because the
    // number of these signals depends on the transfer and would make the expected lists unstable.
    QObject::connect(&session, &DownloadSession::progress,
                     [this](int blocksDone, int blocksTotal, int recordsShown, int displayTotal) {
                       ++progressCalls;
                       lastProgress = {blocksDone, blocksTotal, recordsShown, displayTotal};
                       Check();
                       // The cancel waits until a logger is being handled, as there is nothing to
                       // cancel before that. The switch is cleared before Cancel is called, so a
                       // progress signal that comes during or after the call does not cancel a
                       // second time.
                       if (cancelOnProgress && session_.CurrentLogger() != 0) {
                         cancelOnProgress = false;
                         EXPECT_TRUE(session_.Cancel());
                       }
                     });
    // The second value is the number of records on success and an error code otherwise: a full
    // download of 1000 records gives {kIdA, 1000}, an empty logger gives KVAQ50_ERR_NO_DATA.
    QObject::connect(&session, &DownloadSession::loggerFinished, [this](const DeviceEntry& entry, int32_t result) {
      finished.emplace_back(entry.serial, result);
    });
    QObject::connect(&session, &DownloadSession::runEnded, [this] { events.push_back("ended"); });
  }

  std::vector<std::string> events;
  std::vector<uint32_t> startedIds;
  std::vector<QString> paths;
  std::vector<std::pair<uint32_t, int32_t>> finished;
  // In the order of the signal's arguments: blocks done, blocks in total, records shown, records
  // to show.
  std::array<int, 4> lastProgress{};
  int progressCalls = 0;
  bool cancelOnProgress = false;
  // Broken promises: the run must be marked running and the poll off while
  // the page is busy.
  int runningOff = 0;
  int pollingOn = 0;

 private:
  // Called at runStarted, loggerStarted and progress. The reset and ended signals are left out on
  // purpose: the running flag goes up after the first and comes down before the second, so a check
  // there would count a breach in a correct run. Breaches are counted here and judged by the tests
  // once the run is over.
  void Check() {
    if (!session_.IsRunning()) ++runningOff;
    if (detection_.IsPollingEnabled()) ++pollingOn;
  }
  DownloadSession& session_;
  const DeviceDetection& detection_;
};

// A test plugs its loggers, calls FindAndSelect to list them, and then runs the session. The order
// matters: plugging alone does not touch the list, and the session downloads what is marked
// selected in it.
class DownloadRunTest : public ::testing::Test {
 protected:
  DownloadRunTest() {
    // The device access gets a logger's name by asking the list for its ID. The lookup is set in
    // the constructor's body because the list is declared after the access and exists only once
    // all members are built.
    access_.SetNameLookup([this](uint32_t id) { return list_.DeviceNameOf(id); });
  }

  test::SimLogger& Plug(uint32_t id, int com, int records, std::vector<std::string> extraArgs = {},
                        std::vector<std::string> faults = {}, bool paced = false) {
    test::SimOptions options;
    options.id = id;
    options.com = com;
    options.records = records;
    options.paced = paced;
    options.extraArgs = std::move(extraArgs);
    options.faults = std::move(faults);
    // The loggers are held by pointer, so the returned reference stays good when a later Plug
    // makes the vector grow. It ends when a test clears sims_.
    sims_.push_back(std::make_unique<test::SimLogger>(ports_.path(), options));
    return *sims_.back();
  }

  // Finds the plugged loggers and selects all of them, or those at the given
  // list positions.
  void FindAndSelect(std::vector<size_t> positions = {}) {
    detection_.StartUp();
    for (size_t i = 0; i < list_.size(); ++i) {
      // An empty list of positions means all loggers, so this helper cannot select none; a test
      // that wants that clears the flag afterwards. With three loggers, {0, 2} selects the first
      // and the third. A position beyond the end of the list is ignored without a failure.
      const bool pick = positions.empty() || std::find(positions.begin(), positions.end(), i) != positions.end();
      list_[i].selected = pick ? 1 : 0;
    }
  }

  DownloadRunResult RunWith(const DownloadSettings& settings) {
    DownloadHooks hooks = PollingHooksFor(detection_);
    hooks.openFiles = [this](const QStringList& files) { opened_.push_back(files); };
    DownloadRunResult result = RunNow(session_, settings, hooks);
    // These conditions hold after every way a run can end here, including one refused at its first
    // check: flag down, no current logger, poll back on, device lock free. The observer's counters
    // are not reset between runs, so a breach in an earlier run of the same test fails the later
    // ones as well.
    EXPECT_FALSE(session_.IsRunning());
    EXPECT_EQ(session_.CurrentLogger(), 0u);
    EXPECT_TRUE(detection_.IsPollingEnabled());
    EXPECT_FALSE(access_.lock().IsHeld());
    EXPECT_EQ(observer_.runningOff, 0);
    EXPECT_EQ(observer_.pollingOn, 0);
    return result;
  }

  std::vector<QString> Texts() const {
    std::vector<QString> out;
    for (const auto& m : ui_.messages) out.push_back(m.text);
    return out;
  }

  // The file holds `count` pattern records starting at `first`, in all three
  // channels.
 public:
  // Public and static so that the worker tests, which have a fixture of their own, can use it. A
  // failed ASSERT leaves only this function; the calling test goes on.
  static void ExpectPatternFile(const QString& path, int first, int count) {
    SCOPED_TRACE(path.toStdString());
    const datafile::ReadResult read = datafile::ReadDataFile(path);
    ASSERT_TRUE(read.ok()) << read.errorText.toStdString();
    ASSERT_EQ(read.file.channels.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
      const datafile::DataChannel& channel = read.file.channels[k];
      ASSERT_EQ(channel.codes.size(), static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        const test::Record r = test::PatternRecord(first + i);
        // The channels are in the fixed order CO2, temperature, humidity, so a file with two
        // channels swapped fails even though its counts are right.
        const uint16_t expected = k == 0 ? r.co2 : k == 1 ? r.temperature : r.humidity;
        if (channel.codes[static_cast<size_t>(i)] != expected) {
          ADD_FAILURE() << "channel " << k + 1 << " record " << i;
          // One difference per channel is enough: records shifted by one would otherwise report a
          // failure for nearly every record of the file.
          break;
        }
      }
    }
  }

 protected:
  static QString Folder(uint32_t id) { return SaveFolderFor(device::LoggerIdText(id)); }

  // Members are destroyed from the bottom up: the loggers go first, then the observer, the session
  // and the detection, and last the list, the access, the scripted answers and the port directory
  // they refer to. A new member belongs below whatever it uses.
  test::PortDir ports_;
  ScriptedUserInterface ui_;
  device::DeviceAccess access_{ui_};
  DeviceList list_;
  NoView view_;
  DeviceDetection detection_{list_, access_, view_, view_};
  DownloadSession session_{list_, access_};
  PageObserver observer_{session_, detection_};
  std::vector<QStringList> opened_;
  std::vector<std::unique_ptr<test::SimLogger>> sims_;
};

// ---- Success ----------------------------------------------------------------

TEST_F(DownloadRunTest, OneLoggerIsWrittenToItsFolderAndReadsBackAsRecorded) {
  test::SimLogger& sim = Plug(kIdA, 1, 1000, {"--name", "ROOM-101"});
  // Channel names of the settings table: "ppm", "Temp" and 温度 (Shift_JIS).
  sim.ControlOk("set table 64 70706D00000000000000000000000000" "54656D70000000000000000000000000" "89B79378000000000000000000000000");
  FindAndSelect();
  ASSERT_EQ(list_.size(), 1u);

  const DownloadRunResult result = RunWith(DownloadSettings{});
  EXPECT_EQ(result.end, DownloadEnd::Finished);
  ASSERT_EQ(result.files.size(), 1);
  const QFileInfo file(result.files[0]);
  // Both sides are cleaned because the same folder may be spelled with different separators or
  // redundant parts.
  EXPECT_EQ(QDir::cleanPath(file.absolutePath()), QDir::cleanPath(Folder(kIdA)));
  EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("00A50001_"))) << "the stored rule 1: ID and date";
  ExpectPatternFile(result.files[0], 0, 1000);
  const datafile::ReadResult read = datafile::ReadDataFile(result.files[0]);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.file.channels[0].name, QByteArray("ppm"));
  EXPECT_EQ(read.file.channels[1].name, QByteArray("Temp"));
  // The file keeps the raw Shift_JIS bytes that were put into the settings table. They are
  // compared as bytes, since a comparison as text would hide a conversion on the way.
  EXPECT_EQ(read.file.channels[2].name, QByteArray("\x89\xb7\x93\x78"));
  EXPECT_EQ(read.file.channels[2].machineName, QByteArray("ROOM-101"));

  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, res::Text(kTextDownloadDone));
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Information);
  EXPECT_EQ(observer_.events, (std::vector<std::string>{"reset", "started 1", "logger 1/1", "ended"}));
  EXPECT_EQ(observer_.paths, (std::vector<QString>{result.files[0]}));
  EXPECT_EQ(observer_.lastProgress, (std::array<int, 4>{1, 1, 1000, 1000})) << "the bar ends full, n / n";
  EXPECT_EQ(observer_.finished, (std::vector<std::pair<uint32_t, int32_t>>{{kIdA, 1000}}));
  // The graph hook is called once for the whole run, with all of its files in one list, and not
  // once per logger.
  EXPECT_EQ(opened_, (std::vector<QStringList>{result.files})) << "auto graph";
}

TEST_F(DownloadRunTest, ThreeLoggersAreWrittenInListOrderWhateverTheirNames) {
  Plug(kIdA, 1, 100, {"--name", "ONE"});
  Plug(kIdB, 2, 200, {"--name", "../../etc/x"});
  Plug(kIdC, 3, 300, {"--name", "\x91\x71\x8c\xc9"});  // 倉庫
  // The default rule puts the ID first; this one puts the logger's name in front, which brings the
  // text stored in the device into the file name.
  DownloadPrefs::setFileNameRule(2);  // name, ID, date
  FindAndSelect();
  ASSERT_EQ(list_.size(), 3u);

  const DownloadRunResult result = RunWith(DownloadSettings{});
  ASSERT_EQ(result.files.size(), 3);
  const uint32_t ids[] = {kIdA, kIdB, kIdC};
  // Characters that could lead out of the folder are replaced. In ../../etc/x the two leading dots
  // and the slash after them become three underscores, the next two dots stay, and the remaining
  // slashes become one underscore each; the last underscore is the separator before the ID. The
  // third name is converted from Shift_JIS to Unicode.
  const QString names[] = {QStringLiteral("ONE_"), QStringLiteral("___.._etc_x_"), QStringLiteral("倉庫_")};
  const int counts[] = {100, 200, 300};
  for (int i = 0; i < 3; ++i) {
    const QFileInfo file(result.files[i]);
    // The folder is made from the ID alone, so the hostile name of the second logger must not move
    // its file anywhere else.
    EXPECT_EQ(QDir::cleanPath(file.absolutePath()), QDir::cleanPath(Folder(ids[i])));
    EXPECT_TRUE(file.fileName().startsWith(names[i] + device::LoggerIdText(ids[i]))) << file.fileName().toStdString();
    ExpectPatternFile(result.files[i], 0, counts[i]);
  }
  EXPECT_EQ(observer_.startedIds, (std::vector<uint32_t>{kIdA, kIdB, kIdC}));
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextDownloadDone)}));
  EXPECT_EQ(opened_, (std::vector<QStringList>{result.files}));
}

TEST_F(DownloadRunTest, OnlySelectedLoggersAreDownloadedAndAutoGraphOffOpensNothing) {
  Plug(kIdA, 1, 10);
  Plug(kIdB, 2, 20);
  Plug(kIdC, 3, 30);
  FindAndSelect({0, 2});
  DownloadSettings settings;
  settings.autoGraph = false;
  const DownloadRunResult result = RunWith(settings);
  EXPECT_EQ(observer_.startedIds, (std::vector<uint32_t>{kIdA, kIdC}));
  // The first event is the status reset, so the run's start is at index 1. Its total counts the
  // selected loggers, 2, and not the 3 in the list.
  EXPECT_EQ(observer_.events[1], "started 2");
  ASSERT_EQ(result.files.size(), 2);
  ExpectPatternFile(result.files[1], 0, 30);
  EXPECT_TRUE(opened_.empty());
}

// ---- Hours ------------------------------------------------------------------

TEST_F(DownloadRunTest, HoursOutsideTheRangeAreRefusedBeforeAnythingElse) {
  // The accepted range is 1 to 99999: the first two texts lie just outside its ends, the others
  // are no number, empty or negative. No logger is plugged, so a run that got past the hours would
  // end as NothingSelected and show the mistake.
  for (const char* text : {"0", "100000", "abc", "", "-5"}) {
    ui_.messages.clear();
    DownloadSettings settings;
    settings.mode = kDownloadLastHours;
    settings.hoursText = QString::fromLatin1(text);
    const DownloadRunResult result = RunWith(settings);
    EXPECT_EQ(result.end, DownloadEnd::BadHours) << text;
    EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextHoursOutOfRange)})) << text;
  }
  // The observer has listened through all five runs, so one signal from any of them would be found
  // here.
  EXPECT_TRUE(observer_.events.empty()) << "not even the status area is touched";
  EXPECT_EQ(DownloadPrefs::termWay(), 0) << "nothing is stored";

  // All data does not look at the hours.
  ui_.messages.clear();
  DownloadSettings all;
  all.hoursText = QStringLiteral("abc");
  // Ending at the selection proves that the bad hours were passed over, because the hours are
  // checked before it.
  EXPECT_EQ(RunWith(all).end, DownloadEnd::NothingSelected);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextSelectLoggers)}));
}

// The term is stored beside the run (the store syncs to disk); it is there
// once the run has returned, whichever way the run ended after the hours check.
TEST_F(DownloadRunTest, TheTermIsStoredByTheTimeTheRunReturns) {
  DownloadSettings settings;
  settings.mode = kDownloadLastHours;
  settings.hoursText = QStringLiteral("7");
  // With no logger listed the run stops right after the hours check, and the term must be stored
  // all the same. The later run with 12 shows that a full download stores it too and replaces the
  // 7.
  EXPECT_EQ(RunWith(settings).end, DownloadEnd::NothingSelected);
  EXPECT_EQ(DownloadPrefs::termWay(), kDownloadLastHours);
  EXPECT_EQ(DownloadPrefs::termHours(), QStringLiteral("7"));

  Plug(kIdA, 1, 20);
  FindAndSelect();
  settings.hoursText = QStringLiteral("12");
  const DownloadRunResult result = RunWith(settings);
  EXPECT_EQ(result.end, DownloadEnd::Finished);
  EXPECT_EQ(result.files.size(), 1);
  EXPECT_EQ(DownloadPrefs::termHours(), QStringLiteral("12"));
}

// The selection query may pick a lone logger and redraw the pane, so it runs
// only for hours that pass their check.
TEST_F(DownloadRunTest, SelectionIsQueriedOnlyOnceTheHoursPass) {
  Plug(kIdA, 1, 20);
  detection_.StartUp();
  ASSERT_EQ(list_.size(), 1u);
  // The logger starts out unselected, so a run can find something to download only if the hook was
  // called and its change was seen by the same run.
  list_[0].selected = 0;
  int queries = 0;
  DownloadHooks hooks = PollingHooksFor(detection_);
  hooks.querySelection = [&] {
    ++queries;
    list_[0].selected = 1;  // as auto-select does with a lone logger
  };
  // The two refused values lie just outside the range and must leave the query count at 0. The
  // highest accepted value must ask exactly once, not again for each later step of the run.
  const struct {
    const char* hours;
    DownloadEnd end;
    int queries;
  } rows[] = {{"0", DownloadEnd::BadHours, 0}, {"100000", DownloadEnd::BadHours, 0}, {"99999", DownloadEnd::Finished, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.hours);
    queries = 0;
    list_[0].selected = 0;
    DownloadSettings settings;
    settings.mode = kDownloadLastHours;
    settings.hoursText = QString::fromLatin1(row.hours);
    // RunNow is used because RunWith builds its own hooks and would drop the selection query.
    const DownloadRunResult result = RunNow(session_, settings, hooks);
    EXPECT_EQ(result.end, row.end);
    EXPECT_EQ(queries, row.queries);
    EXPECT_EQ(result.files.size(), row.end == DownloadEnd::Finished ? 1 : 0);
  }
}

// The number of records is the hours times 3600 divided by the interval. Two hours at 60 s give
// 7200 / 60 = 120, so of 500 records the file starts at number 380. One hour at 7200 s gives 3600
// / 7200 = 0 in whole numbers, and 0 stands for all records. A request above what the logger holds
// also yields all of them.
TEST_F(DownloadRunTest, LastHoursTakeTheNewestRecordsAndTheirStartTime) {
  struct Row {
    const char* what;
    const char* hours;
    int interval;
    int first;  // first pattern record in the file
    int count;
  } rows[] = {
      {"2 hours of 60 s: 120 records", "2", 60, 380, 120},
      {"99999 hours ask for 8000, the logger has 500", "99999", 60, 0, 500},
      {"an interval above an hour wants 0, which means all", "1", 7200, 0, 500},
  };
  int com = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The previous row's logger must be gone before the next is plugged, as both carry the same
    // ID. The list is not cleared, so the size check below also shows that detection does not
    // leave the old entry beside the new one.
    sims_.clear();
    ui_.messages.clear();
    Plug(kIdA, com++, 500, {"--interval", std::to_string(row.interval)});
    FindAndSelect();
    ASSERT_EQ(list_.size(), 1u);
    DownloadSettings settings;
    settings.mode = kDownloadLastHours;
    settings.hoursText = QString::fromLatin1(row.hours);
    const DownloadRunResult result = RunWith(settings);
    ASSERT_EQ(result.files.size(), 1);
    ExpectPatternFile(result.files[0], row.first, row.count);
    EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextDownloadDone)}));

    if (row.first != 0) {
      // Only the newest records came: the first of them was taken `first`
      // intervals after the recording started.
      const int32_t recordedStart = bytes::LeReader(list_[0].table).I32(2);
      const datafile::ReadResult read = datafile::ReadDataFile(result.files[0]);
      ASSERT_TRUE(read.ok());
      // For the first row this is the recording's start plus 380 * 60 = 22800 seconds. Without the
      // shift the data would be right but dated more than six hours too early.
      EXPECT_EQ(read.file.channels[0].start.utcSeconds, int64_t{recordedStart} + int64_t{row.first} * row.interval);
    }
  }
  EXPECT_EQ(DownloadPrefs::termWay(), kDownloadLastHours);
  EXPECT_EQ(DownloadPrefs::termHours(), QStringLiteral("1")) << "the last run's hours are remembered";
}

// ---- Loggers without data, failures ------------------------------------------

TEST_F(DownloadRunTest, EmptyLastLoggerIsNamedAndThereIsNoCompletionMessage) {
  Plug(kIdA, 1, 50);
  // The empty logger is put last on purpose: the first one succeeds and writes its file, and still
  // the completion message must not follow the notice about the last.
  Plug(kIdB, 2, 0, {"--name", "EMPTY"});
  FindAndSelect();
  const DownloadRunResult result = RunWith(DownloadSettings{});
  EXPECT_EQ(result.files.size(), 1);
  EXPECT_TRUE(result.failures.empty()) << "no data is not a failure";
  EXPECT_EQ(Texts(), (std::vector<QString>{QStringLiteral("[EMPTY] はデータが記録されていません。")}));
  EXPECT_EQ(observer_.finished.back(), (std::pair<uint32_t, int32_t>{kIdB, KVAQ50_ERR_NO_DATA}));
}

TEST_F(DownloadRunTest, FirstFailingSecondSucceedingGivesOneErrorReport) {
  // The fault refuses the record count query. With count=0 the refusal outlasts the repeated
  // attempts and becomes the logger's result, whereas the worker test uses count=1 to refuse the
  // first query only and lets the second succeed.
  Plug(kIdA, 1, 50, {"--name", "BROKEN"}, {"kind=status,cmd=0x34,value=0x15,count=0"});
  Plug(kIdB, 2, 60);
  FindAndSelect();
  const DownloadRunResult result = RunWith(DownloadSettings{});
  ASSERT_EQ(result.files.size(), 1);
  ExpectPatternFile(result.files[0], 0, 60);
  // The two lists run in parallel: the code at an index belongs to the ID at the same index.
  EXPECT_EQ(result.failures.ids, (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(result.failures.codes, (std::vector<int32_t>{KVAQ50_ERR_REJECTED}));
  ASSERT_EQ(ui_.messages.size(), 1u) << "the report only, no completion message";
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("BROKEN"))) << ui_.messages[0].text.toStdString();
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("00A50001")));
  EXPECT_FALSE(ui_.messages[0].text.contains(QStringLiteral("00A50002")));
}

TEST_F(DownloadRunTest, FileThatCannotBeWrittenIsReportedAtOnceAndNotListed) {
  Plug(kIdA, 1, 20);
  FindAndSelect();
  // The chosen name is taken by a folder.
  const QString blocked = DefaultDataFolder() + QStringLiteral("/taken.thc");
  // A directory of that name makes opening the file fail on any platform, without depending on
  // access rights.
  ASSERT_TRUE(QDir().mkpath(blocked));
  ui_.saveAnswers.push_back(blocked);
  DownloadSettings settings;
  settings.nameWay = kNameWayAsk;
  const DownloadRunResult result = RunWith(settings);
  EXPECT_TRUE(result.files.isEmpty());
  // A failed write is kept apart from the failures, which are about the link to a logger. That is
  // why three messages come in this order: the write error as it happens, the missing graph
  // because no file was produced, and the completion of the transfers.
  EXPECT_TRUE(result.writeFailed);
  EXPECT_TRUE(result.failures.empty());
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(ui_.messages[0].text, res::Text(kTextSaveFailed));
  EXPECT_EQ(ui_.messages[1].text, res::Text(kTextNoFileNoGraph));
  EXPECT_EQ(ui_.messages[1].icon, MessageIcon::Error);
  EXPECT_EQ(ui_.messages[2].text, res::Text(kTextDownloadDone)) << "the transfer itself succeeded";
  EXPECT_TRUE(opened_.empty());
}

// A user who types "lab" while lab.thc exists is asked about lab.thc: No
// leaves the file as it was, Yes replaces it with the download.
TEST_F(DownloadRunTest, ExistingDataFileIsReplacedOnlyAfterTheUserAgrees) {
  Plug(kIdA, 1, 40);
  FindAndSelect();
  const QString folder = Folder(kIdA);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString existing = folder + QStringLiteral("/lab.thc");
  const QByteArray earlier("an earlier download of this room");
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(earlier), earlier.size());
  }
  // The question shows the file's name with its suffix but without the folder.
  const QString question = res::Format(kTextReplaceFile, QStringLiteral("lab.thc"));
  DownloadSettings settings;
  settings.nameWay = kNameWayAsk;
  settings.autoGraph = false;

  // No, then the dialog is cancelled: the run ends and the file is untouched.
  ui_.saveAnswers = {folder + QStringLiteral("/lab"), std::nullopt};
  ui_.answers = {MessageAnswer::No};
  // The No sends the user back to the save dialog, whose second answer, nullopt, cancels it; that
  // is why two dialogs are expected. The suffix handed to the dialog is what turns lab into
  // lab.thc before the check for an existing file, so the user is asked about the file that would
  // really be replaced.
  DownloadRunResult result = RunWith(settings);
  EXPECT_EQ(result.end, DownloadEnd::NameCancelled);
  EXPECT_EQ(Texts(), (std::vector<QString>{question, res::Text(kTextDownloadCancelled)}));
  ASSERT_EQ(ui_.dialogs.size(), 2u);
  EXPECT_EQ(ui_.dialogs[0].defaultSuffix, QStringLiteral("thc"));
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
  }

  // Yes: the download replaces it.
  ui_.messages.clear();
  ui_.saveAnswers = {folder + QStringLiteral("/lab")};
  ui_.answers = {MessageAnswer::Yes};
  // The second run uses the same session and settings, and only the scripted answers differ.
  result = RunWith(settings);
  EXPECT_EQ(result.end, DownloadEnd::Finished);
  EXPECT_EQ(result.files, QStringList{existing});
  EXPECT_EQ(Texts(), (std::vector<QString>{question, res::Text(kTextDownloadDone)}));
  ExpectPatternFile(existing, 0, 40);
}

// ---- Ending early -------------------------------------------------------------

TEST_F(DownloadRunTest, CancelledSaveDialogEndsTheRunWithoutReportOrGraph) {
  Plug(kIdA, 1, 20);
  Plug(kIdB, 2, 20);
  FindAndSelect();
  const QString chosen = DefaultDataFolder() + QStringLiteral("/first.thc");
  ui_.saveAnswers.push_back(chosen);
  // The answers are used up in list order: the first logger gets a name, the second has its dialog
  // cancelled. A cancel ends the run but does not undo it, so the first file stays on disk and in
  // the result.
  ui_.saveAnswers.push_back(std::nullopt);
  DownloadSettings settings;
  settings.nameWay = kNameWayAsk;
  const DownloadRunResult result = RunWith(settings);
  EXPECT_EQ(result.end, DownloadEnd::NameCancelled);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.files, QStringList{chosen});
  ExpectPatternFile(chosen, 0, 20);
  EXPECT_EQ(ui_.dialogs.size(), 2u);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextDownloadCancelled)}));
  EXPECT_TRUE(opened_.empty()) << "an early end opens no graph";
  EXPECT_EQ(observer_.events.back(), "ended");
}

TEST_F(DownloadRunTest, LockHeldElsewhereShowsTheBusyMessageAndEnds) {
  Plug(kIdA, 1, 20);
  FindAndSelect();
  // The test takes the lock on the very thread the session runs on. The run must still find it
  // taken, so the lock must not be one that its holder can take again.
  ASSERT_TRUE(access_.lock().TryAcquire(0));
  ui_.messages.clear();
  DownloadHooks hooks = PollingHooksFor(detection_);
  // RunWith cannot be used here: it expects the lock to be free after the run, while the test
  // itself is still holding it. The lock is released before the checks, so that a failed ASSERT
  // cannot leave it held.
  const DownloadRunResult result = RunNow(session_, DownloadSettings{}, hooks);
  access_.lock().Release();
  EXPECT_EQ(result.end, DownloadEnd::Busy);
  EXPECT_TRUE(result.files.isEmpty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].text, res::Text(kTextDownloadCancelled));
  EXPECT_TRUE(result.failures.empty());
  EXPECT_FALSE(session_.IsRunning());
  EXPECT_TRUE(detection_.IsPollingEnabled());
}

TEST_F(DownloadRunTest, CancelDuringTheTransferStopsTheRun) {
  // A paced logger with 8000 records sends long enough to be caught in the middle of its transfer;
  // a short or unpaced one could be finished before the cancel arrives.
  Plug(kIdA, 1, 8000, {}, {}, /*paced=*/true);
  Plug(kIdB, 2, 20);
  FindAndSelect();
  observer_.cancelOnProgress = true;
  const DownloadRunResult result = RunWith(DownloadSettings{});
  EXPECT_EQ(result.end, DownloadEnd::TransferCancelled);
  EXPECT_TRUE(result.cancelled);
  EXPECT_TRUE(result.files.isEmpty());
  EXPECT_EQ(observer_.startedIds, (std::vector<uint32_t>{kIdA})) << "the second logger is not handled";
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextDownloadCancelled)}));
  // The path was already announced by loggerStarted, but the file is created only for a transfer
  // that completed, so a cancel leaves no partial file behind.
  EXPECT_FALSE(QFileInfo::exists(observer_.paths[0]));
  EXPECT_FALSE(session_.Cancel()) << "nothing left to cancel";
}

TEST_F(DownloadRunTest, TransferThatOutlastsTheGiveUpIsStoppedAndReported) {
  Plug(kIdA, 1, 8000, {}, {}, /*paced=*/true);
  Plug(kIdB, 2, 30);
  FindAndSelect();
  DownloadSettings settings;
  // The limit is far below the time the paced transfer needs and far above that of the second
  // logger, which sends 30 records and must get through under the same limit.
  settings.giveUpMs = 1000;
  const DownloadRunResult result = RunWith(settings);
  EXPECT_EQ(result.end, DownloadEnd::Finished) << "a time-out does not end the run";
  EXPECT_EQ(result.failures.ids, (std::vector<uint32_t>{kIdA}));
  EXPECT_EQ(result.failures.codes, (std::vector<int32_t>{kDownloadTimedOut}));
  ASSERT_EQ(result.files.size(), 1);
  ExpectPatternFile(result.files[0], 0, 30);
  EXPECT_FALSE(QFileInfo::exists(observer_.paths[0])) << "no file for the stopped transfer";
  ASSERT_EQ(ui_.messages.size(), 1u) << "the error report only";
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("-100")));

  // The worker was stopped and joined: no transfer of the first logger runs.
  uint16_t total = 1;
  // Both values are set to something other than zero so that they are not mistaken for an answer;
  // what counts is the return code, which says that the library has no transfer under this ID.
  uint16_t done = 1;
  EXPECT_EQ(KvAq50Com_GetRcvStatus(kIdA, &total, &done), KVAQ50_ERR_NO_TRANSFER);
}

// ---- The session's state ---------------------------------------------------------

// The flag goes up before runStarted and down before runEnded on every path
// that gets as far as handling loggers, and is never touched by a run that
// stops at its checks. The current file is the last logger's path.
TEST_F(DownloadRunTest, RunningFlagAndItsSignalFollowEveryRun) {
  struct Row {
    const char* what;
    std::vector<std::string> faults;  // of the logger at COM1
    bool selectNone;
    bool lockHeld;
    // Three of the four rows get as far as a logger and must show the same signals, although one
    // writes a file, one is refused and one finds the device busy. Only the last stops at its
    // checks and shows nothing beyond the reset.
    DownloadEnd end;
    std::vector<std::string> expected;  // running changes among the run's signals
  } rows[] = {
      {"a run that writes its file", {}, false, false, DownloadEnd::Finished,
       {"reset", "running on", "started 1", "logger 1/1", "running off", "ended"}},
      {"a logger that refuses the record count", {"kind=status,cmd=0x34,value=0x15,count=0"}, false, false,
       DownloadEnd::Finished, {"reset", "running on", "started 1", "logger 1/1", "running off", "ended"}},
      {"the lock held elsewhere", {}, false, true, DownloadEnd::Busy,
       {"reset", "running on", "started 1", "logger 1/1", "running off", "ended"}},
      {"nothing selected", {}, true, false, DownloadEnd::NothingSelected, {"reset"}},
  };
  int com = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sims_.clear();
    // Here the list is emptied as well, so that no entry or selection from the previous row is
    // left for the next run.
    list_.Clear();
    Plug(kIdA, com++, 20, {}, row.faults);
    FindAndSelect();
    ASSERT_EQ(list_.size(), 1u);
    if (row.selectNone) list_[0].selected = 0;

    // Each row gets its own session and observer, because the event list must start empty and
    // currentFile must not still hold the path of an earlier row. The fixture's observer listens
    // to its own session and records nothing here.
    DownloadSession session(list_, access_);
    PageObserver page(session, detection_);
    QObject::connect(&session, &DownloadSession::runningChanged, [&](bool running) {
      EXPECT_EQ(session.IsRunning(), running) << "the signal tells the state the session has";
      page.events.push_back(running ? "running on" : "running off");
    });
    if (row.lockHeld) {
      ASSERT_TRUE(access_.lock().TryAcquire(0));
    }
    const DownloadRunResult result = RunNow(session, DownloadSettings{}, PollingHooksFor(detection_));
    if (row.lockHeld) access_.lock().Release();

    EXPECT_EQ(result.end, row.end);
    EXPECT_EQ(page.events, row.expected);
    EXPECT_EQ(page.runningOff, 0);
    EXPECT_FALSE(session.IsRunning());
    EXPECT_EQ(session.CurrentLogger(), 0u);
    // When no logger was started the current file is empty; otherwise it keeps the last announced
    // path even after the run has ended, unlike the current logger, which goes back to 0.
    EXPECT_EQ(session.currentFile(), page.paths.empty() ? QString() : page.paths.back());
    EXPECT_EQ(result.failures.empty(), row.faults.empty());
    ui_.messages.clear();
  }
}

TEST_F(DownloadRunTest, HoldRaisesTheFlagOnceAndARunDoesNotLowerIt) {
  Plug(kIdA, 1, 20);
  FindAndSelect();
  std::vector<bool> changes;
  // The signal is expected only when the flag really changes, so the list shows a repeated hold or
  // a run under a hold as no new entry.
  QObject::connect(&session_, &DownloadSession::runningChanged, [&](bool running) { changes.push_back(running); });

  session_.SetHeld(true);
  session_.SetHeld(true);
  EXPECT_TRUE(session_.IsRunning());
  EXPECT_EQ(changes, (std::vector<bool>{true})) << "a second hold changes nothing";
  session_.SetHeld(false);
  EXPECT_FALSE(session_.IsRunning());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  // A run's start and end change nothing while the flag is held up.
  changes.clear();
  session_.SetHeld(true);
  // A hold makes IsRunning true but does not keep a run from starting; only a run that is going on
  // does that. The run must also leave the flag up at its end, since the hold still needs it.
  const DownloadRunResult result = RunNow(session_, DownloadSettings{}, PollingHooksFor(detection_));
  EXPECT_EQ(result.files.size(), 1);
  EXPECT_TRUE(session_.IsRunning());
  EXPECT_EQ(changes, (std::vector<bool>{true}));
  session_.SetHeld(false);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(DownloadRunTest, CancelFromAnotherThreadReachesTheRunningTransfer) {
  Plug(kIdA, 1, 8000, {}, {}, /*paced=*/true);
  FindAndSelect();
  std::thread canceller;
  bool cancelAccepted = false;
  uint32_t loggerSeen = 0;
  QObject::connect(&session_, &DownloadSession::progress, [&](int blocksDone, int blocksTotal, int, int) {
    // A joinable thread means the cancel has been sent, and assigning a second thread to it would
    // terminate the program. The block counts confine the cancel to the middle of the transfer, so
    // it can neither come too early nor meet a finished one.
    if (canceller.joinable() || blocksDone == 0 || blocksDone >= blocksTotal) return;
    // Blocks are arriving: the transfer runs. The cancel comes from a thread
    // of its own, as Ctrl-C's handler or a second window would send it.
    loggerSeen = session_.CurrentLogger();
    canceller = std::thread([&] { cancelAccepted = session_.Cancel(); });
  });
  const DownloadRunResult result = RunWith(DownloadSettings{});
  ASSERT_TRUE(canceller.joinable()) << "the transfer was never seen running";
  // The join has to come before cancelAccepted is read: the other thread writes that plain
  // variable, and the join is what makes the value visible here. It follows the ASSERT because
  // joining a thread that was never started throws.
  canceller.join();

  EXPECT_TRUE(cancelAccepted);
  EXPECT_EQ(loggerSeen, kIdA);
  EXPECT_EQ(result.end, DownloadEnd::TransferCancelled);
  EXPECT_EQ(observer_.finished, (std::vector<std::pair<uint32_t, int32_t>>{{kIdA, KVAQ50_ERR_CANCELLED}}))
      << "the link library ended the transfer as cancelled";
  EXPECT_LT(observer_.lastProgress[0], observer_.lastProgress[1]) << "stopped before the last block";
  EXPECT_TRUE(result.files.isEmpty());
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextDownloadCancelled)}));
}


// ---- With the device worker -------------------------------------------------------
// The window's core hands device work to the device worker: the run's thread
// starts each logger's work and takes its outcome from the event loop, on the
// real clock.

class DownloadOnWorkerTest : public ::testing::Test {
 protected:
  static constexpr int kGenerousMs = 60000;

  DownloadOnWorkerTest() {
    // With the worker in use, Start returns while the run is still going on, and the result comes
    // through the event loop. Every test of this fixture therefore has to turn events until its
    // callback was called.
    access_.UseWorker();
    access_.SetNameLookup([this](uint32_t id) { return list_.DeviceNameOf(id); });
  }

  // Plugs a logger and lists it, selected, as the device list would.
  void PlugAndList(uint32_t id, int com, int records, std::vector<std::string> faults = {}, bool paced = false) {
    test::SimOptions options;
    options.id = id;
    options.com = com;
    options.records = records;
    options.paced = paced;
    options.faults = std::move(faults);
    sims_.push_back(std::make_unique<test::SimLogger>(ports_.path(), options));
    uint32_t found = 0;
    uint16_t model = 0;
    char name[33] = {};
    std::array<uint8_t, table::kSize> settingsTable{};
    // The entry is built from a direct query of the link library, not by the detection. A failed
    // ASSERT leaves only this helper, so the logger would then be missing from the list and the
    // test would fail at its own checks.
    ASSERT_EQ(KvAq50Com_GetConctMachInfoTbl(com, &found, &model, name, settingsTable.data()), KVAQ50_OK);
    DeviceEntry entry = DeviceEntry::Initial();
    entry.LoadTable(settingsTable);
    entry.SetDeviceName(QByteArray(name));
    entry.selected = 1;
    list_.Append(entry);
  }

  // Delivers events until the condition holds or the generous bound passes.
  template <typename Condition>
  static bool EventsUntil(Condition condition) {
    return test::EventsUntil(condition);
  }

  // A command of current-value reads that holds the device for `ms`.
  void HoldTheDeviceFor(int ms, uint32_t id, bool& over) {
    device::DeviceAccess* access = &access_;
    // RunCommand returns at once and the clock starts when the command itself does. The flag is
    // set through the event loop, so the caller must turn events and keep the variable alive until
    // then. The loop ends early if a read fails.
    access_.RunCommand(
        [access, id, ms] {
          QElapsedTimer running;
          running.start();
          uint16_t a = 0, b = 0, c = 0;
          while (running.elapsed() < ms && access->GetCurrent(id, &a, &b, &c) == KVAQ50_OK) {
          }
        },
        nullptr, [&over](bool) { over = true; });
  }

  std::vector<QString> Texts() const {
    std::vector<QString> out;
    for (const auto& m : ui_.messages) out.push_back(m.text);
    return out;
  }

  static DownloadSettings NoGraph() {
    DownloadSettings settings;
    settings.autoGraph = false;
    return settings;
  }

  test::PortDir ports_;
  ScriptedUserInterface ui_;
  // The pauses between attempts happen on the thread that makes the calls.
  std::mutex pausesMutex_;
  // Written on the thread that makes the link calls and read by the test's thread, hence the
  // mutex. Both are declared before the access, whose pause function uses them, and so outlive it.
  std::vector<const QThread*> pauseThreads_;
  device::DeviceAccess access_{ui_, [this](int ms) {
                                 {
                                   std::lock_guard<std::mutex> hold(pausesMutex_);
                                   pauseThreads_.push_back(QThread::currentThread());
                                 }
                                 // The pause happens after the inner block has released the mutex,
                                 // so a test that reads the list does not have to wait for it.
                                 std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                               }};
  DeviceList list_;
  std::vector<std::unique_ptr<test::SimLogger>> sims_;
};

TEST_F(DownloadOnWorkerTest, TheLinkCallsRunOnTheWorkerWhileTheSessionsThreadTurns) {
  // The first record count query is refused, so its wrapper pauses and asks
  // again: the pause shows on which thread the calls are made.
  PlugAndList(kIdA, 1, 2000, {"kind=status,cmd=0x34,value=0x15,count=1"}, /*paced=*/true);
  DownloadSession session(list_, access_);
  std::vector<const QThread*> signalThreads;
  int ticksDuringTransfer = 0;
  bool transferring = false;
  QObject::connect(&session, &DownloadSession::progress, [&](int blocksDone, int blocksTotal, int, int) {
    signalThreads.push_back(QThread::currentThread());
    transferring = blocksDone < blocksTotal;
  });
  QObject::connect(&session, &DownloadSession::loggerFinished, [&](const DeviceEntry&, int32_t) {
    signalThreads.push_back(QThread::currentThread());
    transferring = false;
  });
  QTimer ticker;
  // The timer fires only if the event loop gets to run. If the transfer blocked this thread, no
  // tick would fall between its first progress and its end, and the count would stay at 0.
  QObject::connect(&ticker, &QTimer::timeout, [&] { ticksDuringTransfer += transferring ? 1 : 0; });
  ticker.start(10);

  std::optional<DownloadRunResult> result;
  ASSERT_TRUE(session.Start(NoGraph(), {}, [&result](const DownloadRunResult& run) { result = run; }));
  EXPECT_FALSE(result.has_value()) << "the run goes on from the event loop";
  EXPECT_TRUE(session.IsRunning());
  bool secondTold = false;
  // The refused call returns false and must also drop its callback: telling the second caller
  // anything would look like the end of a run it never had.
  EXPECT_FALSE(session.Start(NoGraph(), {}, [&secondTold](const DownloadRunResult&) { secondTold = true; }))
      << "no second run while one goes on";
  ASSERT_TRUE(EventsUntil([&] { return result.has_value(); }));

  EXPECT_EQ(result->end, DownloadEnd::Finished);
  ASSERT_EQ(result->files.size(), 1);
  DownloadRunTest::ExpectPatternFile(result->files[0], 0, 2000);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextDownloadDone)}));
  {
    std::lock_guard<std::mutex> hold(pausesMutex_);
    ASSERT_FALSE(pauseThreads_.empty());
    // The refused first query caused at least one pause, and every pause must have been on the
    // worker. The signals are checked the other way round: they must arrive on the thread that
    // owns the session, so that a page can use them directly.
    for (const QThread* thread : pauseThreads_) EXPECT_EQ(thread, access_.workerThread());
  }
  ASSERT_GE(signalThreads.size(), 2u);
  for (const QThread* thread : signalThreads) EXPECT_EQ(thread, QThread::currentThread());
  EXPECT_GT(ticksDuringTransfer, 0) << "the session's thread kept turning during the transfer";
  EXPECT_FALSE(secondTold);
  EXPECT_FALSE(session.IsRunning());
  EXPECT_EQ(session.CurrentLogger(), 0u);
  EXPECT_FALSE(access_.IsBusy());
}

// A logger's work is a user's command: it waits up to 1000 ms for other
// device work, and the run ends with the busy message when it cannot start.
TEST_F(DownloadOnWorkerTest, OtherDeviceWorkIsWaitedForUpToASecond) {
  // The holds lie clearly on either side of the 1000 ms wait: 200 ms leaves ample time to start,
  // 2500 ms is still going on when the wait runs out.
  const struct {
    const char* what;
    int holdMs;
    DownloadEnd end;
  } rows[] = {
      {"work that ends within the wait", 200, DownloadEnd::Finished},
      {"work longer than the wait: busy", 2500, DownloadEnd::Busy},
  };
  PlugAndList(kIdA, 1, 30);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ui_.messages.clear();
    DownloadSession session(list_, access_);
    bool held = false;
    // The hold is requested before the run starts, so the logger's work finds the device taken and
    // has to wait.
    HoldTheDeviceFor(row.holdMs, kIdA, held);
    QElapsedTimer waited;
    waited.start();
    std::optional<DownloadRunResult> result;
    qint64 endedAfterMs = -1;
    session.Start(NoGraph(), {}, [&](const DownloadRunResult& run) {
      result = run;
      endedAfterMs = waited.elapsed();
    });
    // Waiting for the hold as well matters in the busy row, where the run ends first: the next use
    // of the device needs it idle, and the hold's callback writes to a variable of this loop pass.
    ASSERT_TRUE(EventsUntil([&] { return result.has_value() && held; }));
    EXPECT_EQ(result->end, row.end);
    if (row.end == DownloadEnd::Busy) {
      EXPECT_GE(endedAfterMs, 1000);
      EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextBusy)}));
      EXPECT_TRUE(result->files.isEmpty());
      // A logger whose work could not start still counts as handled, although it gave no file.
      EXPECT_EQ(result->handled, 1);
    } else {
      EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextDownloadDone)}));
      EXPECT_EQ(result->files.size(), 1);
    }
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(access_.IsBusy());
  }
}

TEST_F(DownloadOnWorkerTest, ACancelFromTheSessionsThreadStopsTheTransferAndTheRun) {
  PlugAndList(kIdA, 1, 8000, {}, /*paced=*/true);
  PlugAndList(kIdB, 2, 20);
  DownloadSession session(list_, access_);
  std::vector<uint32_t> started;
  QObject::connect(&session, &DownloadSession::loggerStarted,
                   [&](int, int, const DeviceEntry& entry, const QString&) { started.push_back(entry.serial); });
  bool asked = false;
  QObject::connect(&session, &DownloadSession::progress, [&](int blocksDone, int blocksTotal, int, int) {
    if (asked || blocksDone == 0 || blocksDone >= blocksTotal) return;
    asked = true;
    // The cancel is made from inside a progress signal, on the session's own thread. The flag is
    // set first so that a further progress signal does not ask again.
    EXPECT_TRUE(session.Cancel());
  });
  std::optional<DownloadRunResult> result;
  session.Start(NoGraph(), {}, [&result](const DownloadRunResult& run) { result = run; });
  ASSERT_TRUE(EventsUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(asked);
  EXPECT_EQ(result->end, DownloadEnd::TransferCancelled);
  EXPECT_TRUE(result->files.isEmpty());
  EXPECT_EQ(started, (std::vector<uint32_t>{kIdA})) << "the second logger is not handled";
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextDownloadCancelled)}));
  EXPECT_FALSE(session.Cancel()) << "nothing left to cancel";
}

// The program ends during a transfer: the session goes, its transfer is
// cancelled, and the worker's job ends without telling anyone.
TEST_F(DownloadOnWorkerTest, ASessionThatGoesDuringItsTransferStopsIt) {
  PlugAndList(kIdA, 1, 8000, {}, /*paced=*/true);
  // Held by pointer so that the test can destroy the session in the middle of its run.
  auto session = std::make_unique<DownloadSession>(list_, access_);
  bool transferring = false;
  QObject::connect(session.get(), &DownloadSession::progress, [&](int blocksDone, int, int, int) {
    transferring = transferring || blocksDone > 0;
  });
  bool told = false;
  session->Start(NoGraph(), {}, [&told](const DownloadRunResult&) { told = true; });
  ASSERT_TRUE(EventsUntil([&] { return transferring; }));
  // The session is destroyed here, after the event loop has returned, and not inside the progress
  // signal, where its own code would still be on the stack. The worker's job may outlast it for a
  // moment, so the test then waits on the access, which is still there to ask.
  session.reset();
  ASSERT_TRUE(EventsUntil([&] { return !access_.IsBusy(); }));
  EXPECT_FALSE(told);
  uint16_t total = 1;
  uint16_t done = 1;
  // The library must have no transfer left for the logger; an idle worker alone would not show
  // that. The run's callback and the user must have been told nothing.
  EXPECT_EQ(KvAq50Com_GetRcvStatus(kIdA, &total, &done), KVAQ50_ERR_NO_TRANSFER);
  EXPECT_TRUE(ui_.messages.empty());
}

}  // namespace
}  // namespace aq50::downloadtest
