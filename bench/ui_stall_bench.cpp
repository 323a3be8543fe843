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
// With --monitor-reads N the operation is N current-value reads of the
// monitor (each started as soon as the last has reported back) instead of the
// download: the read runs on the device worker, so the window's thread only
// starts it and shows what comes back. With --polls N the operation is N
// device polls that identify every connected logger afresh (as after an
// arrival notice), with --loggers M paced virtual loggers connected (default
// 16); the poll's calls run on the device worker too.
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
#include "download_commands.h"
#include "download_prefs.h"
#include "main_window.h"
#include "monitor_session.h"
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

// The device settings an operation sends, and whether it ended as a user
// wants: the logger took it.
enum class SettingsOperation { kNone, kAutoCalibration, kAirPressure, kAdjustment };

const char* NameOf(SettingsOperation operation) {
  switch (operation) {
    case SettingsOperation::kAutoCalibration:
      return "auto-calibration (switch off)";
    case SettingsOperation::kAirPressure:
      return "air-pressure send of 1000 hPa with read-back";
    case SettingsOperation::kAdjustment:
      return "adjustment send (CO2, one point)";
    case SettingsOperation::kNone:
      break;
  }
  return "";
}

// Runs one settings operation on the first listed logger through the
// session its dialog uses, and returns once its outcome is back; the
// window's event loop runs meanwhile.
bool RunSettingsOperation(SettingsOperation operation, aq50::AppCore& core, aq50::ScriptedUserInterface& ui) {
  if (core.deviceList().empty()) return false;
  const uint32_t serial = core.deviceList()[0].serial;
  QEventLoop loop;
  bool ok = false;
  switch (operation) {
    case SettingsOperation::kAutoCalibration: {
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
    case SettingsOperation::kAirPressure: {
      aq50::device_settings::AirPressureSession session(core.access(), serial);
      session.Send(QStringLiteral("1000"), [&](const aq50::device_settings::PressureResult& r) {
        ok = r.ok();
        loop.quit();
      });
      loop.exec();
      break;
    }
    case SettingsOperation::kAdjustment: {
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
    case SettingsOperation::kNone:
      break;
  }
  return ok;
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
  SettingsOperation settingsOperation = SettingsOperation::kNone;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--autocal")) settingsOperation = SettingsOperation::kAutoCalibration;
    if (!std::strcmp(argv[i], "--pressure")) settingsOperation = SettingsOperation::kAirPressure;
    if (!std::strcmp(argv[i], "--adjust")) settingsOperation = SettingsOperation::kAdjustment;
    if (!std::strcmp(argv[i], "--polls") && i + 1 < argc) polls = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--loggers") && i + 1 < argc) loggers = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--monitor-reads") && i + 1 < argc) monitorReads = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--records") && i + 1 < argc) records = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--inject-stall") && i + 1 < argc) injectMs = std::atoi(argv[++i]);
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
  options.records = monitorReads > 0 || polls > 0 ? 0 : records;
  options.paced = true;
  aq50::test::SimLogger sim(ports.path(), options);
  // The other loggers of a poll run, on the ports after the first.
  std::vector<std::unique_ptr<aq50::test::SimLogger>> others;
  for (int n = 2; polls > 0 && n <= loggers; ++n) {
    aq50::test::SimOptions more = options;
    more.com = n;
    more.id = options.id + static_cast<uint32_t>(n - 1);
    others.push_back(std::make_unique<aq50::test::SimLogger>(ports.path(), more));
  }

  auto* page = new aq50::ui::DownloadTab;
  aq50::ScriptedUserInterface ui;
  aq50::AppCore core(ui);
  aq50::ui::MainWindow frame(core, page);
  aq50::ui::WireDownload(frame, *page);
  // The window's start-up holds the first full search, from start to a
  // filled list.
  QElapsedTimer startUp;
  startUp.start();
  frame.StartUp();
  const qint64 firstSearchMs = startUp.elapsed();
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
  bool settingsSent = false;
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
    if (polls > 0) {
      QEventLoop pollsLoop;
      int done = 0;
      std::function<void()> startPoll = [&] {
        core.detection().OnBridgeArrival();
        const bool started = core.detection().PollTickOnWorker(&pollsLoop, [&] {
          if (++done >= polls) {
            pollsLoop.quit();
          } else {
            startPoll();
          }
        });
        if (!started) QTimer::singleShot(kTickMs, &pollsLoop, startPoll);
      };
      startPoll();
      pollsLoop.exec();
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
    } else if (settingsOperation != SettingsOperation::kNone) {
      settingsSent = RunSettingsOperation(settingsOperation, core, ui);
    } else {
      page->StartDownload();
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
  const bool settings = settingsOperation != SettingsOperation::kNone;
  if (settings && (!settingsSent || tickAt.size() < 2)) {
    std::fprintf(stderr, "ui_stall_bench: the %s failed\n", NameOf(settingsOperation));
    return 1;
  }
  if (monitorReads == 0 && polls == 0 && !settings && (result.files.size() != 1 || tickAt.size() < 2)) {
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

  if (polls > 0) {
    std::printf("first full search of %d loggers (paced), at the window's start-up: %lld ms\n", loggers,
                static_cast<long long>(firstSearchMs));
    std::printf("%d polls of %d loggers (paced), %lld ms, %zu timer ticks\n", polls, loggers,
                static_cast<long long>(runMs), gaps.size());
  } else if (settings) {
    std::printf("%s (paced), %lld ms, %zu timer ticks\n", NameOf(settingsOperation), static_cast<long long>(runMs),
                gaps.size());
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
  if (monitorReads == 0 && polls == 0 && !settings) {
    std::printf("file: %s (%lld bytes)\n", qPrintable(QFileInfo(result.files[0]).fileName()),
                static_cast<long long>(QFileInfo(result.files[0]).size()));
  }
  constexpr double kFrameMs = 16.0;
  std::printf("raw largest gap / one 60 Hz frame (%.0f ms): %.2f\n", kFrameMs, double(raw[rawWorst]) / kFrameMs);
  std::printf("program's largest gap / one 60 Hz frame (%.0f ms): %.2f\n", kFrameMs, double(own[ownWorst]) / kFrameMs);
  return 0;
}
