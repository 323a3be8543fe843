// How long the main window's event loop can stall while it downloads: the
// download tab downloads a full memory (8000 records) from a virtual logger
// paced at the wire's speed, and a 5 ms timer on the same thread notes the
// largest gap between its ticks, the stretch from the last tick to the end of
// the run (the file write, the summary) included. The window runs on the
// offscreen platform, so what is measured is the program's own work, not a
// display's. The download starts once the window has been shown and painted,
// as when a user presses the button: the first paint of a new window belongs
// to the program's start, not to a download.
//
// A virtual machine can stall a processor for 10 to 30 ms with nothing of the
// program running: the host takes the processor away, or wakes an idle one
// late, so an event loop that asked to wake in 5 ms wakes in 20. To tell that
// from the program's own stalls, each processor gets a witness: a thread kept
// on it at real-time priority that sleeps 1 ms at a time and notes every
// stretch in which it could not run. The window's thread notes its processor
// at each tick and each time its event loop goes to sleep and wakes. While it
// sleeps in its event loop it does no work, so a stretch in which the
// processor it slept on or the one it woke on stalled (either holds back the
// wake) is the machine's and is taken out of the gap. While it works nothing
// is taken out: the kernel may not preempt a thread inside a system call, so
// a stalled witness there could be the program's own doing. The figure is the
// largest gap with the machine's stretches taken out, printed beside the raw
// gap and the witnesses' stalls; the last line is that gap as a ratio to one
// 60 Hz frame (16 ms), the goal being at most 1. Where a witness cannot get
// real-time priority or be kept on its processor, nothing is taken out and
// the last line is the raw gap.
// The program's own threads are left where the system puts them.
//
// The download runs on the device worker as well: the window's thread starts
// it, shows its progress and takes its outcome.
// With --monitor-reads N the operation is N current-value reads of the
// monitor (each started as soon as the last has reported back) instead of the
// download: the read runs on the device worker, so the window's thread only
// starts it and shows what comes back. With --polls N the operation is N
// device polls that identify every connected logger afresh (as after an
// arrival notice), with --loggers M paced virtual loggers connected (default
// 16); the poll's calls run on the device worker too. With --searches N it is
// N full searches the user starts ("AQ-50の検索"), one after the other, with
// the same loggers. With loggers connected the first full search of the
// window's start-up is timed as well, from StartUp to the filled list (it
// runs on the device worker, so StartUp returns at once and the list fills
// later; goal 3 s for 16 loggers).
//
// With --rec-start the operation is a recording start with names from the
// recording start tab on every listed logger; with --names a names send and
// with --lcd an LCD send to every listed logger, as their dialogs make them.
// Each runs once, on --loggers M paced virtual loggers (default 4), all of
// them selected; their link calls run on the device worker.
//
// With --autocal, --pressure or --adjust the operation is one device setting
// sent to the listed logger the way its dialog sends it, every answer Yes:
// an auto-calibration (the switch read, the record count, the stop with the
// switch write, the power cycle, the restart with the relock), an
// air-pressure send with its read-back, or an adjustment send (both history
// blocks read as the dialog opens, the reads before the computation, the
// coefficient and history write with its read-back, the log line). Their
// link calls and pauses run on the device worker.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "adjustment_session.h"
#include "air_pressure_session.h"
#include "auto_calibration_session.h"
#include "download_tab.h"
#include "ids.h"
#include "download_commands.h"
#include "download_prefs.h"
#include "lcd_session.h"
#include "main_view.h"
#include "main_window.h"
#include "monitor_session.h"
#include "names_session.h"
#include "recording_commands.h"
#include "recording_tab.h"
#include "sim_logger.h"

namespace {

using Clock = std::chrono::steady_clock;

// A stretch [from, to] of the steady clock.
using Stretch = std::pair<Clock::time_point, Clock::time_point>;

// Sleeps 1 ms at a time at real-time priority on one processor and notes
// each stretch beyond its sleep in which it did not get to run.
class StallWitness {
 public:
  explicit StallWitness(int cpu) : thread_([this] { Run(); }) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    working_ = pthread_setaffinity_np(thread_.native_handle(), sizeof one, &one) == 0 &&
               pthread_setschedparam(thread_.native_handle(), SCHED_FIFO, &param) == 0;
  }
  ~StallWitness() { Stop(); }
  StallWitness(const StallWitness&) = delete;
  StallWitness& operator=(const StallWitness&) = delete;
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool working() const { return working_; }
  // In time order; only once stopped.
  const std::vector<Stretch>& stalls() const { return stalls_; }

 private:
  void Run() {
    constexpr auto kSleep = std::chrono::milliseconds(1);
    // A wake later than this after the sleep's end counts as a stall.
    constexpr auto kSlack = std::chrono::milliseconds(1);
    Clock::time_point last = Clock::now();
    while (!stop_) {
      std::this_thread::sleep_for(kSleep);
      const Clock::time_point now = Clock::now();
      if (now - last > kSleep + kSlack) stalls_.emplace_back(last + kSleep, now);
      last = now;
    }
  }
  std::atomic<bool> stop_{false};
  bool working_ = false;
  std::vector<Stretch> stalls_;
  std::thread thread_;  // last: it starts once the rest is built
};

// The parts of the gap that the stalls (in time order) cover.
std::vector<Stretch> Within(const Stretch& gap, const std::vector<Stretch>& stalls) {
  std::vector<Stretch> parts;
  auto it = std::lower_bound(stalls.begin(), stalls.end(), gap.first,
                             [](const Stretch& stall, Clock::time_point t) { return stall.second <= t; });
  for (; it != stalls.end() && it->first < gap.second; ++it) {
    parts.emplace_back(std::max(gap.first, it->first), std::min(gap.second, it->second));
  }
  return parts;
}

Clock::duration Length(const std::vector<Stretch>& parts) {
  Clock::duration total{};
  for (const Stretch& part : parts) total += part.second - part.first;
  return total;
}

// The parts both lists (each in time order) cover.
std::vector<Stretch> Both(const std::vector<Stretch>& a, const std::vector<Stretch>& b) {
  std::vector<Stretch> both;
  for (const Stretch& x : a) {
    for (const Stretch& y : b) {
      const Clock::time_point from = std::max(x.first, y.first);
      const Clock::time_point to = std::min(x.second, y.second);
      if (to > from) both.emplace_back(from, to);
    }
  }
  return both;
}

// A moment in the window thread's run: where it was and whether it then went
// to sleep in its event loop.
struct Point {
  Clock::time_point at;
  int cpu;
  bool asleep;
};

qint64 Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

constexpr int kRetryMs = 5;

// The window's start-up: StartUp returns before its first full search has
// filled the list; this waits for that (a generous bound) and gives the time
// from StartUp on.
qint64 StartUpUntilListed(aq50::ui::MainWindow& frame, aq50::AppCore& core) {
  QElapsedTimer startUp;
  startUp.start();
  QEventLoop listed;
  QObject::connect(&core, &aq50::AppCore::searchFinished, &listed, &QEventLoop::quit);
  QTimer::singleShot(120000, &listed, &QEventLoop::quit);
  frame.StartUp();
  if (core.detection().completedSearches() == 0) listed.exec();
  return startUp.elapsed();
}

// N device polls that scan every connected logger (as after an arrival
// notice), each started once the last has reported back; a poll that meets
// other device work is tried again a moment later.
void RunPolls(aq50::AppCore& core, int polls) {
  QEventLoop pollsLoop;
  int done = 0;
  std::function<void()> startPoll = [&] {
    core.detection().OnBridgeArrival();
    const bool started = core.detection().PollTick([&] {
      if (++done >= polls) {
        pollsLoop.quit();
      } else {
        startPoll();
      }
    });
    if (!started) QTimer::singleShot(kRetryMs, &pollsLoop, startPoll);
  };
  startPoll();
  pollsLoop.exec();
}

// N full searches through the window's command, each started once the last
// has ended.
void RunSearches(aq50::ui::MainWindow& frame, aq50::AppCore& core, int searches) {
  QEventLoop searchLoop;
  int done = 0;
  QObject::connect(&core, &aq50::AppCore::searchFinished, &searchLoop, [&] {
    if (++done >= searches) {
      searchLoop.quit();
    } else {
      QTimer::singleShot(0, &searchLoop, [&] { frame.router().Execute(aq50::res::kCmdSearchDevices); });
    }
  });
  frame.router().Execute(aq50::res::kCmdSearchDevices);
  searchLoop.exec();
}

// ---- A recording start, a names send, an LCD send ----------------------------

enum class SettingsOperation { kNone, kRecordingStart, kNames, kLcd };

SettingsOperation SettingsOperationOf(const char* option) {
  if (!std::strcmp(option, "--rec-start")) return SettingsOperation::kRecordingStart;
  if (!std::strcmp(option, "--names")) return SettingsOperation::kNames;
  if (!std::strcmp(option, "--lcd")) return SettingsOperation::kLcd;
  return SettingsOperation::kNone;
}

const char* SettingsOperationText(SettingsOperation op) {
  switch (op) {
    case SettingsOperation::kRecordingStart:
      return "recording start with names";
    case SettingsOperation::kNames:
      return "names send";
    case SettingsOperation::kLcd:
      return "LCD send";
    case SettingsOperation::kNone:
      break;
  }
  return "";
}

// The sessions of the operation, kept until its outcome is back.
struct SettingsRun {
  std::unique_ptr<aq50::device_settings::NamesSession> names;
  std::unique_ptr<aq50::device_settings::LcdSession> lcd;
  bool ok = false;
};

// The recording start tab of the window with the start's form: one-time,
// 10 s, names set; the confirmation answered without a dialog.
void PrepareRecordingTab(aq50::ui::RecordingTab& tab) {
  tab.SetConfirmDialog([] { return std::optional<bool>(false); });
  tab.oneTime()->setChecked(true);
  tab.interval()->setCurrentIndex(3);
  tab.setNames()->setChecked(true);
  const char* names[] = {"BENCH-ROOM", "CO2", "Temp", "Hum"};
  for (int k = 0; k < 4; ++k) tab.nameEdit(k)->setText(QString::fromLatin1(names[k]));
}

// Starts the operation on every listed logger (all of them selected in the
// window's list); `over` follows once its outcome is back.
void StartSettingsOperation(SettingsOperation op, aq50::AppCore& core, aq50::ui::MainWindow& frame,
                            aq50::ui::RecordingTab* tab, SettingsRun& run, std::function<void()> over) {
  frame.view()->listCtrl()->activeView()->selectAll();
  const int count = core.QuerySelection(true).count;
  switch (op) {
    case SettingsOperation::kRecordingStart:
      // As the button runs it, under the command guard; `over` once the
      // start has ended and the poll is back on.
      tab->session()->Guarded([tab, &run, over](std::function<void()> resume) {
        tab->StartRecording([resume, &run, over] {
          resume();
          run.ok = true;
          over();
        });
      });
      break;
    case SettingsOperation::kNames:
      run.names = std::make_unique<aq50::device_settings::NamesSession>(core.access(), core.deviceList(), count);
      run.names->Send(aq50::device_settings::NameTexts{"BENCH-ROOM", {"CO2", "Temp", "Hum"}},
                      [&run, over](const aq50::device_settings::SendResult& result) {
                        run.ok = result.ok();
                        over();
                      });
      break;
    case SettingsOperation::kLcd:
      run.lcd = std::make_unique<aq50::device_settings::LcdSession>(core.access(), core.deviceList(), 0, count);
      run.lcd->Send(aq50::device_settings::LcdChoice{std::nullopt, aq50::table::kLcdTemperatureOnly, true},
                    [&run, over](const aq50::device_settings::SendResult& result) {
                      run.ok = result.ok();
                      over();
                    });
      break;
    case SettingsOperation::kNone:
      over();
      break;
  }
}

// Whether every logger took what the operation sent, as its own control
// channel tells.
bool SettingsOperationReached(SettingsOperation op, const SettingsRun& run,
                              const std::vector<aq50::test::SimLogger*>& sims) {
  if (!run.ok) return false;
  // The device name, "BENCH-ROOM" in hex, comes first.
  const std::string named = "ok 42454E43482D524F4F4D ";
  for (aq50::test::SimLogger* sim : sims) {
    switch (op) {
      case SettingsOperation::kRecordingStart:
        if (sim->Control("get state") != "ok recording") return false;
        if (sim->Control("get names").rfind(named, 0) != 0) return false;
        break;
      case SettingsOperation::kNames:
        if (sim->Control("get names").rfind(named, 0) != 0) return false;
        break;
      case SettingsOperation::kLcd:
        if (sim->Control("get lcd") != "ok unit=0 display=1 lock=1") return false;
        break;
      case SettingsOperation::kNone:
        break;
    }
  }
  return true;
}

// The device settings an operation sends, and whether it ended as a user
// wants: the logger took it.
enum class DeviceSettingOperation { kNone, kAutoCalibration, kAirPressure, kAdjustment };

const char* DeviceSettingName(DeviceSettingOperation operation) {
  switch (operation) {
    case DeviceSettingOperation::kAutoCalibration:
      return "auto-calibration (switch off)";
    case DeviceSettingOperation::kAirPressure:
      return "air-pressure send of 1000 hPa with read-back";
    case DeviceSettingOperation::kAdjustment:
      return "adjustment send (CO2, one point)";
    case DeviceSettingOperation::kNone:
      break;
  }
  return "";
}

// Runs one settings operation on the first listed logger through the
// session its dialog uses, and returns once its outcome is back; the
// window's event loop runs meanwhile.
bool RunDeviceSetting(DeviceSettingOperation operation, aq50::AppCore& core, aq50::ScriptedUserInterface& ui) {
  if (core.deviceList().empty()) return false;
  const uint32_t serial = core.deviceList()[0].serial;
  QEventLoop loop;
  bool ok = false;
  switch (operation) {
    case DeviceSettingOperation::kAutoCalibration: {
      aq50::device_settings::AutoCalibrationSession session(core.access(), serial);
      session.Open([&](bool) {
        ui.answers.push_back(aq50::MessageAnswer::Yes);  // stop the recording
        session.Send(false, [&](const aq50::device_settings::AutoCalibrationResult& r) {
          ok = r.ok();
          loop.quit();
        });
      });
      loop.exec();
      break;
    }
    case DeviceSettingOperation::kAirPressure: {
      aq50::device_settings::AirPressureSession session(core.access(), serial);
      session.Send(QStringLiteral("1000"), [&](const aq50::device_settings::PressureResult& r) {
        ok = r.ok();
        loop.quit();
      });
      loop.exec();
      break;
    }
    case DeviceSettingOperation::kAdjustment: {
      aq50::adjust::AdjustmentSession session(core.access(), core.deviceList(), serial, false);
      aq50::adjust::AdjustmentInputs inputs{};
      inputs[0] = aq50::adjust::SlotInput{true, 0, QStringLiteral("400"), QStringLiteral("420"), {}, {}};
      session.Open([&] {
        session.Send(aq50::adjust::Tab::Co2, inputs, [&](std::optional<aq50::adjust::InputBox> box) {
          ok = !box && session.adjusted();
          loop.quit();
        });
      });
      loop.exec();
      break;
    }
    case DeviceSettingOperation::kNone:
      break;
  }
  return ok;
}

// The download tab's run, as the button starts it; the device work runs on
// the device worker and the run goes on from the event loop until it is over.
void DownloadToEnd(aq50::AppCore& core, aq50::ui::DownloadTab& page) {
  QEventLoop download;
  QObject::connect(&core.downloadSession(), &aq50::DownloadSession::runEnded, &download, &QEventLoop::quit);
  page.StartDownload();
  if (core.downloadSession().IsRunning()) download.exec();
}

}  // namespace

int main(int argc, char** argv) {
  int records = 8000;
  // A check of the measure itself: the window's thread stalls this long about
  // two seconds into the run, busy, and about four seconds in, asleep outside
  // its event loop; both must show in the figure.
  int injectMs = 0;
  int monitorReads = 0;
  int polls = 0;
  int loggers = 16;
  int searches = 0;
  DeviceSettingOperation deviceSetting = DeviceSettingOperation::kNone;
  SettingsOperation settingsOp = SettingsOperation::kNone;
  int settingsLoggers = 4;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--polls") && i + 1 < argc) polls = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--searches") && i + 1 < argc) searches = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--autocal")) deviceSetting = DeviceSettingOperation::kAutoCalibration;
    if (!std::strcmp(argv[i], "--pressure")) deviceSetting = DeviceSettingOperation::kAirPressure;
    if (!std::strcmp(argv[i], "--adjust")) deviceSetting = DeviceSettingOperation::kAdjustment;
    if (!std::strcmp(argv[i], "--loggers") && i + 1 < argc) loggers = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--monitor-reads") && i + 1 < argc) monitorReads = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--records") && i + 1 < argc) records = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--inject-stall") && i + 1 < argc) injectMs = std::atoi(argv[++i]);
    if (SettingsOperationOf(argv[i]) != SettingsOperation::kNone) settingsOp = SettingsOperationOf(argv[i]);
  }
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--loggers")) settingsLoggers = loggers;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  aq50::test::TempDir home;
  qputenv("HOME", home.path().c_str());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str());
  qputenv("XDG_RUNTIME_DIR", home.path().c_str());
  QApplication app(argc, argv);
  // No graph viewer after the download.
  aq50::DownloadPrefs::setExecGraph(0);

  aq50::test::PortDir ports;
  aq50::test::SimOptions options;
  // The polls and the searches look at several loggers.
  const bool manyLoggers = polls > 0 || searches > 0;
  options.records = monitorReads > 0 || manyLoggers || settingsOp != SettingsOperation::kNone ? 0 : records;
  options.paced = true;
  aq50::test::SimLogger sim(ports.path(), options);
  // The other loggers of a poll or search run, on the ports after the first.
  std::vector<std::unique_ptr<aq50::test::SimLogger>> others;
  for (int n = 2; manyLoggers && n <= loggers; ++n) {
    aq50::test::SimOptions more = options;
    more.com = n;
    more.id = options.id + static_cast<uint32_t>(n - 1);
    others.push_back(std::make_unique<aq50::test::SimLogger>(ports.path(), more));
  }
  // The loggers of a recording start, a names send or an LCD send.
  for (int n = 2; settingsOp != SettingsOperation::kNone && n <= settingsLoggers; ++n) {
    aq50::test::SimOptions more = options;
    more.com = n;
    more.id = options.id + static_cast<uint32_t>(n - 1);
    others.push_back(std::make_unique<aq50::test::SimLogger>(ports.path(), more));
  }

  auto* page = new aq50::ui::DownloadTab;
  aq50::ScriptedUserInterface ui;
  aq50::AppCore core(ui);
  auto* recordingTab = settingsOp == SettingsOperation::kRecordingStart ? new aq50::ui::RecordingTab : nullptr;
  aq50::ui::MainWindow frame(core, page, recordingTab);
  aq50::ui::WireDownload(frame, *page);
  if (recordingTab != nullptr) {
    aq50::ui::WireRecording(frame, *recordingTab);
    PrepareRecordingTab(*recordingTab);
  }
  SettingsRun settingsRun;
  bool settingSent = false;
  const bool deviceSettings = deviceSetting != DeviceSettingOperation::kNone;
  // The window's start-up, with its first full search, from start to a
  // filled list.
  const qint64 firstSearchMs = StartUpUntilListed(frame, core);
  frame.show();
  // The first expose paints the whole window; let it happen before the run.
  QElapsedTimer exposing;
  exposing.start();
  while ((frame.windowHandle() == nullptr || !frame.windowHandle()->isExposed()) && exposing.elapsed() < 10000) {
    app.processEvents(QEventLoop::AllEvents, 50);
  }
  app.processEvents();

  constexpr int kTickMs = 5;
  std::vector<Point> points;     // ticks, sleeps and wakes, in time order
  std::vector<size_t> tickAt;    // the ticks among the points, the run's start first
  QElapsedTimer run;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(kTickMs);
  bool running = false;
  auto note = [&](bool asleep) {
    if (running) points.push_back({Clock::now(), sched_getcpu(), asleep});
  };
  auto tick = [&] {
    note(false);
    tickAt.push_back(points.size() - 1);
  };
  QObject::connect(&ticker, &QTimer::timeout, tick);
  QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
  QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [&] { note(true); });
  QObject::connect(loop, &QAbstractEventDispatcher::awake, [&] { note(false); });

  // One witness on each processor the program may use.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  std::vector<std::unique_ptr<StallWitness>> witnesses(CPU_SETSIZE);
  bool witnessed = true;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    witnesses[size_t(cpu)] = std::make_unique<StallWitness>(cpu);
    witnessed = witnessed && witnesses[size_t(cpu)]->working();
  }
  if (injectMs > 0) {
    QTimer::singleShot(2000, [&] {
      const Clock::time_point end = Clock::now() + std::chrono::milliseconds(injectMs);
      while (Clock::now() < end) {
      }
    });
    QTimer::singleShot(4000, [&] { std::this_thread::sleep_for(std::chrono::milliseconds(injectMs)); });
  }
  // The monitor of the listed logger, on a clock that makes every tick due.
  std::unique_ptr<aq50::monitor::MonitorSession> monitor;
  int readsDone = 0;
  int readsWithValues = 0;
  if (monitorReads > 0 && !core.deviceList().empty()) {
    aq50::monitor::MonitorSession::Environment env;
    qint64 clockMs = 0;
    env.monotonicMs = [clockMs]() mutable { return clockMs += 3'600'000; };
    env.dataFolder = QString::fromStdString(home.path());
    monitor = std::make_unique<aq50::monitor::MonitorSession>(core.deviceList()[0], core.access(), core.deviceList(),
                                                              env);
  }
  QTimer::singleShot(0, [&] {
    running = true;
    tick();
    ticker.start();
    run.start();
    if (settingsOp != SettingsOperation::kNone) {
      QEventLoop operation;
      StartSettingsOperation(settingsOp, core, frame, recordingTab, settingsRun, [&operation] { operation.quit(); });
      operation.exec();
    } else if (deviceSettings) {
      settingSent = RunDeviceSetting(deviceSetting, core, ui);
    } else if (polls > 0) {
      RunPolls(core, polls);
    } else if (searches > 0) {
      RunSearches(frame, core, searches);
    } else if (monitorReads > 0) {
      if (monitor) {
        QEventLoop reads;
        // A tick that meets the poll's lock is skipped; the read is tried
        // again a moment later.
        std::function<void()> startRead = [&] {
          monitor->Tick();
          if (!monitor->IsReading()) QTimer::singleShot(kTickMs, &reads, startRead);
        };
        QObject::connect(monitor.get(), &aq50::monitor::MonitorSession::readFinished, &reads, [&] {
          if (monitor->lastCodes()[0] != aq50::monitor::NoReading()[0]) ++readsWithValues;
          if (++readsDone >= monitorReads) {
            reads.quit();
          } else {
            startRead();
          }
        });
        startRead();
        reads.exec();
      }
    } else {
      DownloadToEnd(core, *page);
    }
    // The stretch after the last tick counts as well.
    tick();
    running = false;
    ticker.stop();
    app.quit();
  });
  app.exec();
  const qint64 runMs = run.elapsed();
  for (auto& witness : witnesses) {
    if (witness) witness->Stop();
  }

  const aq50::DownloadRunResult& result = page->lastRun();
  if (monitorReads > 0 && (readsWithValues != monitorReads || tickAt.size() < 2)) {
    std::fprintf(stderr, "ui_stall_bench: %d of %d monitor reads brought values\n", readsWithValues, monitorReads);
    return 1;
  }
  if (polls > 0 && (core.deviceList().size() != size_t(loggers) || tickAt.size() < 2)) {
    std::fprintf(stderr, "ui_stall_bench: %zu of %d loggers listed after the polls\n", core.deviceList().size(),
                 loggers);
    return 1;
  }
  if (settingsOp != SettingsOperation::kNone) {
    std::vector<aq50::test::SimLogger*> sims{&sim};
    for (auto& other : others) sims.push_back(other.get());
    if (core.deviceList().size() != size_t(settingsLoggers) || tickAt.size() < 2 ||
        !SettingsOperationReached(settingsOp, settingsRun, sims)) {
      std::fprintf(stderr, "ui_stall_bench: the %s did not reach all %d loggers (%zu listed)\n",
                   SettingsOperationText(settingsOp), settingsLoggers, core.deviceList().size());
      return 1;
    }
  } else if (deviceSettings && (!settingSent || tickAt.size() < 2)) {
    std::fprintf(stderr, "ui_stall_bench: the %s failed\n", DeviceSettingName(deviceSetting));
    return 1;
  } else if (searches > 0 &&
             (core.deviceList().size() != size_t(loggers) || !ui.messages.empty() || tickAt.size() < 2)) {
    std::fprintf(stderr, "ui_stall_bench: %zu of %d loggers listed after the searches, %zu messages\n",
                 core.deviceList().size(), loggers, ui.messages.size());
    return 1;
  } else if (monitorReads == 0 && !manyLoggers && !deviceSettings && (result.files.size() != 1 || tickAt.size() < 2)) {
    std::fprintf(stderr, "ui_stall_bench: the download failed (%lld files)\n", static_cast<long long>(result.files.size()));
    return 1;
  }
  const std::vector<Stretch> none;
  auto stallsOf = [&](int cpu) -> const std::vector<Stretch>& {
    if (!witnessed || cpu < 0 || cpu >= CPU_SETSIZE || !witnesses[size_t(cpu)]) return none;
    return witnesses[size_t(cpu)]->stalls();
  };
  // The machine's part of the stretch from one point to the next.
  auto machinePart = [&](const Point& from, const Point& to) {
    if (!from.asleep) return Clock::duration{};
    const Stretch piece(from.at, to.at);
    const std::vector<Stretch> first = Within(piece, stallsOf(from.cpu));
    if (to.cpu == from.cpu) return Length(first);
    const std::vector<Stretch> second = Within(piece, stallsOf(to.cpu));
    return Length(first) + Length(second) - Length(Both(first, second));
  };
  const Clock::time_point runStart = points[tickAt.front()].at;
  std::vector<Stretch> gaps;
  std::vector<qint64> raw;
  std::vector<qint64> own;  // with the machine's stalls taken out
  for (size_t i = 1; i < tickAt.size(); ++i) {
    Clock::duration machine{};
    for (size_t p = tickAt[i - 1]; p < tickAt[i]; ++p) machine += machinePart(points[p], points[p + 1]);
    const Stretch gap(points[tickAt[i - 1]].at, points[tickAt[i]].at);
    gaps.push_back(gap);
    raw.push_back(Ms(gap.second - gap.first));
    own.push_back(Ms(gap.second - gap.first - machine));
  }
  auto worstOf = [](const std::vector<qint64>& v) { return size_t(std::max_element(v.begin(), v.end()) - v.begin()); };
  const size_t rawWorst = worstOf(raw);
  const size_t ownWorst = worstOf(own);
  std::vector<qint64> sorted = raw;
  std::sort(sorted.begin(), sorted.end());
  const qint64 p99 = sorted[sorted.size() * 99 / 100];
  Clock::duration longestStall{};
  size_t stallCount = 0;
  for (const auto& witness : witnesses) {
    if (!witness) continue;
    stallCount += witness->stalls().size();
    for (const Stretch& stall : witness->stalls()) longestStall = std::max(longestStall, stall.second - stall.first);
  }

  if (manyLoggers) {
    std::printf("first full search of %d loggers (paced), at the window's start-up: %lld ms\n", loggers,
                static_cast<long long>(firstSearchMs));
  }
  if (settingsOp != SettingsOperation::kNone) {
    std::printf("%s on %d loggers (paced), %lld ms, %zu timer ticks\n", SettingsOperationText(settingsOp),
                settingsLoggers, static_cast<long long>(runMs), gaps.size());
  } else if (deviceSettings) {
    std::printf("%s (paced), %lld ms, %zu timer ticks\n", DeviceSettingName(deviceSetting),
                static_cast<long long>(runMs), gaps.size());
  } else if (polls > 0) {
    std::printf("%d polls of %d loggers (paced), %lld ms, %zu timer ticks\n", polls, loggers,
                static_cast<long long>(runMs), gaps.size());
  } else if (searches > 0) {
    std::printf("%d full searches of %d loggers (paced), %lld ms, %zu timer ticks\n", searches, loggers,
                static_cast<long long>(runMs), gaps.size());
  } else if (monitorReads > 0) {
    std::printf("%d monitor reads (paced), %lld ms, %zu timer ticks\n", monitorReads, static_cast<long long>(runMs),
                gaps.size());
  } else {
    std::printf("download of %d records (paced), %lld ms, %zu timer ticks\n", records, static_cast<long long>(runMs),
                gaps.size());
  }
  std::printf("largest gap between 5 ms ticks: %lld ms, ending %lld ms into the run\n",
              static_cast<long long>(raw[rawWorst]), static_cast<long long>(Ms(gaps[rawWorst].second - runStart)));
  std::printf("99th percentile gap: %lld ms\n", static_cast<long long>(p99));
  std::printf("processor stalls seen by the witnesses%s: %zu, the longest %lld ms\n",
              witnessed ? "" : " (without real-time priority or a processor of their own: not taken out)", stallCount,
              static_cast<long long>(Ms(longestStall)));
  std::printf("largest gap with the machine's stalls taken out: %lld ms (%lld ms raw), ending %lld ms into the run\n",
              static_cast<long long>(own[ownWorst]), static_cast<long long>(raw[ownWorst]),
              static_cast<long long>(Ms(gaps[ownWorst].second - runStart)));
  if (monitorReads == 0 && !manyLoggers && !deviceSettings && settingsOp == SettingsOperation::kNone) {
    std::printf("file: %s (%lld bytes)\n", qPrintable(QFileInfo(result.files[0]).fileName()),
                static_cast<long long>(QFileInfo(result.files[0]).size()));
  }
  constexpr double kFrameMs = 16.0;
  std::printf("raw largest gap / one 60 Hz frame (%.0f ms): %.2f\n", kFrameMs, double(raw[rawWorst]) / kFrameMs);
  std::printf("program's largest gap / one 60 Hz frame (%.0f ms): %.2f\n", kFrameMs, double(own[ownWorst]) / kFrameMs);
  return 0;
}
