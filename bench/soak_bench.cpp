// A soak of the main program: Aq50 runs for a given time beside four virtual
// loggers that are pulled out and plugged in again (on another port every
// other time), downloaded and monitored in a loop through aq50ctl, while the
// window is asked to come to the front through its window link. What the
// program holds — its resident memory, open descriptors and threads — is read
// from /proc at the start, at points between and at the end. Flat is the goal:
// the last line gives the end figures against the start.
//
// Usage: soak_bench [--seconds N] [--samples K]
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "main_program_run.h"
#include "proc_stats.h"
#include "sim_logger.h"
#include "string_table.h"
#include "text_ids.h"
#include "window_link.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kLoggers = 4;
constexpr uint32_t kFirstId = 0x00A50001;
constexpr int kRecords = 8000;
constexpr int kCommandTimeoutMs = 120000;

QString IdText(int index) { return QStringLiteral("0x%1").arg(kFirstId + uint32_t(index), 8, 16, QLatin1Char('0')); }

struct Counts {
  int cycles = 0, replugs = 0, downloads = 0, monitors = 0, activations = 0, failures = 0;
};

bool RunTool(const aq50::bench::MainProgramRun& main, const QStringList& args) {
  QProcess tool;
  tool.setProcessEnvironment(main.environment());
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(QStringLiteral(AQ50CTL_PATH), args);
  if (!tool.waitForFinished(kCommandTimeoutMs)) {
    tool.kill();
    tool.waitForFinished();
    std::fprintf(stderr, "aq50ctl %s: no end within %d s\n", qPrintable(args.join(' ')), kCommandTimeoutMs / 1000);
    return false;
  }
  if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
    std::fprintf(stderr, "aq50ctl %s: exit %d: %s\n", qPrintable(args.join(' ')), tool.exitCode(),
                 tool.readAll().trimmed().constData());
    return false;
  }
  return true;
}

void PrintSample(const char* when, double seconds, const aq50::bench::ProcSample& s, const Counts& c) {
  std::printf("%-6s %8.0f s  rss %8ld kB  fds %4d  threads %3d  (cycles %d, downloads %d, monitors %d, failures %d)\n",
              when, seconds, s.rssKb, s.fds, s.threads, c.cycles, c.downloads, c.monitors, c.failures);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 600;
  int samples = 12;
  QString program = QStringLiteral(AQ50_PATH);
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc) {
      samples = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
      // Another build of the main program, or a wrapper that execs it (a
      // heap profiler, say).
      program = QString::fromLocal8Bit(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--samples K] [--program PATH]\n", argv[0]);
      return 2;
    }
  }
  if (seconds < 10 || samples < 1) {
    std::fprintf(stderr, "at least 10 seconds and one sample\n");
    return 2;
  }

  aq50::test::PortDir ports;
  aq50::test::TempDir home;
  // The window link looks for the program in the runtime folder it was given.
  const std::string runtime = home.path() + "/run";
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  QCoreApplication app(argc, argv);

  std::vector<std::unique_ptr<aq50::test::SimLogger>> sims(kLoggers);
  auto plug = [&](int index, int com) {
    aq50::test::SimOptions options;
    options.com = com;
    options.id = kFirstId + uint32_t(index);
    options.name = "SOAK-" + std::to_string(index + 1);
    options.records = kRecords;
    sims[size_t(index)] = std::make_unique<aq50::test::SimLogger>(ports.path(), options);
  };
  for (int i = 0; i < kLoggers; ++i) plug(i, i + 1);

  aq50::bench::MainProgramRun main(ports.path(), home.path());
  if (!main.Start(program)) {
    std::fprintf(stderr, "Aq50 did not start\n");
    return 1;
  }
  const pid_t pid = main.pid();
  const QString outDir = QString::fromStdString(home.path()) + QStringLiteral("/downloads");
  std::printf("soak: Aq50 (pid %d) with %d virtual loggers of %d records, %d s, %d samples\n", int(pid), kLoggers,
              kRecords, seconds, samples);

  // The first search and a few polls before the first figures.
  std::this_thread::sleep_for(10s);
  Counts counts;
  const aq50::bench::ProcSample first = aq50::bench::SampleProcess(pid);
  if (!first.ok) {
    std::fprintf(stderr, "Aq50 ended at start-up\n");
    return 1;
  }
  const auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  PrintSample("start", 0, first, counts);

  int nextSample = 1;
  aq50::bench::ProcSample last = first;
  while (elapsed() < seconds) {
    const int index = counts.cycles % kLoggers;
    // Pulled out, then plugged in again: on another port every other round.
    sims[size_t(index)].reset();
    std::this_thread::sleep_for(3s);
    const bool otherPort = (counts.cycles / kLoggers) % 2 == 0;
    try {
      plug(index, otherPort ? index + 1 + kLoggers : index + 1);
      ++counts.replugs;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "plugging logger %d in failed: %s\n", index + 1, e.what());
      ++counts.failures;
    }
    std::this_thread::sleep_for(3s);

    if (RunTool(main, {QStringLiteral("download"), QStringLiteral("-q"), QStringLiteral("--out"), outDir, IdText(index)}))
      ++counts.downloads;
    else
      ++counts.failures;
    QDir(outDir).removeRecursively();

    if (RunTool(main, {QStringLiteral("monitor"), QStringLiteral("-q"), QStringLiteral("--count"), QStringLiteral("3"),
                       QStringLiteral("--interval"), QStringLiteral("0.5"), IdText((index + 1) % kLoggers)}))
      ++counts.monitors;
    else
      ++counts.failures;

    if (aq50::platform::SendToWindow(aq50::res::Text(aq50::kTextMainWindowClass), QString::fromLatin1(aq50::platform::kActivateMessage), {}))
      ++counts.activations;
    ++counts.cycles;

    last = aq50::bench::SampleProcess(pid);
    if (!last.ok || !main.Running()) {
      std::fprintf(stderr, "Aq50 ended during the soak, after %.0f s\n", elapsed());
      return 1;
    }
    if (nextSample < samples && elapsed() >= double(seconds) * nextSample / samples) {
      PrintSample("during", elapsed(), last, counts);
      ++nextSample;
    }
  }
  PrintSample("end", elapsed(), last, counts);
  std::printf("replugs %d, downloads %d, monitors %d, window activations %d, failures %d\n", counts.replugs,
              counts.downloads, counts.monitors, counts.activations, counts.failures);
  std::printf("end / start: rss %.3f, fds %+d, threads %+d\n", double(last.rssKb) / double(first.rssKb),
              last.fds - first.fds, last.threads - first.threads);
  return 0;
}
