// The main program at rest: Aq50 beside four virtual loggers, no download, no
// dialog, for a given time after its start-up has settled. Its processor time
// (user and system, from /proc/PID/stat) over that time is printed as a share
// of one core, with the wake-ups of its main thread; the last line gives the
// share against the goal of 0.5 % of one core.
//
// Usage: idle_bench [--seconds N] [--loggers N] [--settle N] [--program PATH]
// (--program: another build of Aq50, to compare)
#include <QCoreApplication>
#include <QString>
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

namespace {
constexpr double kGoalPercent = 0.5;
constexpr uint32_t kFirstId = 0x00A50001;
}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  int loggers = 4;
  int settle = 15;
  QString program = QStringLiteral(AQ50_PATH);
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--loggers") && i + 1 < argc) {
      loggers = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--settle") && i + 1 < argc) {
      settle = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
      program = QString::fromLocal8Bit(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--loggers N] [--settle N] [--program PATH]\n", argv[0]);
      return 2;
    }
  }
  if (seconds < 1 || loggers < 0 || settle < 0) {
    std::fprintf(stderr, "seconds must be positive, loggers and settle not negative\n");
    return 2;
  }

  aq50::test::PortDir ports;
  aq50::test::TempDir home;
  QCoreApplication app(argc, argv);
  std::vector<std::unique_ptr<aq50::test::SimLogger>> sims;
  for (int i = 0; i < loggers; ++i) {
    aq50::test::SimOptions options;
    options.com = i + 1;
    options.id = kFirstId + uint32_t(i);
    options.name = "IDLE-" + std::to_string(i + 1);
    sims.push_back(std::make_unique<aq50::test::SimLogger>(ports.path(), options));
  }

  aq50::bench::MainProgramRun main(ports.path(), home.path());
  if (!main.Start(program)) {
    std::fprintf(stderr, "Aq50 did not start\n");
    return 1;
  }
  const pid_t pid = main.pid();
  // Start-up, the first search and the first polls are not idle.
  std::this_thread::sleep_for(std::chrono::seconds(settle));

  const double cpuBefore = aq50::bench::CpuSeconds(pid);
  const aq50::bench::ProcSample before = aq50::bench::SampleProcess(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpuAfter = aq50::bench::CpuSeconds(pid);
  const aq50::bench::ProcSample after = aq50::bench::SampleProcess(pid);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (cpuBefore < 0 || cpuAfter < 0 || !before.ok || !after.ok || !main.Running()) {
    std::fprintf(stderr, "Aq50 ended during the measurement\n");
    return 1;
  }

  const double percent = 100.0 * (cpuAfter - cpuBefore) / wall;
  std::printf("Aq50 idle with %d virtual loggers, %.1f s after %d s of start-up\n", loggers, wall, settle);
  std::printf("  processor time        %9.3f s (user and system)\n", cpuAfter - cpuBefore);
  std::printf("  main thread wake-ups  %9.1f per second\n", double(after.switches - before.switches) / wall);
  std::printf("  share of one core     %9.3f %%\n", percent);
  std::printf("  ratio                 %9.3f (share / goal of %.1f %%)\n", percent / kGoalPercent, kGoalPercent);
  return 0;
}
