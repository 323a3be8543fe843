// aq50ctl with a hub of virtual loggers paced at the wire's speed (19200
// baud), one figure a run, each with its ratio on the last line:
//   --figure info     `aq50ctl info ID` with 16 loggers connected against the
//                     same with 1 (goal: at most 1.2): the ports are
//                     identified at the same time, and only the one named is
//                     read further.
//   --figure pairs    20 pairs of commands on two different loggers started
//                     together: pairs in which both succeeded, over pairs
//                     (goal: 1, 20 of 20).
//   --figure monitor  one monitor at 0.5 s beside 50 other aq50ctl runs on
//                     other loggers: stale readings over readings (goal: 0).
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim_logger.h"

namespace {

constexpr int kRunTimeoutMs = 600000;

struct Hub {
  aq50::test::TempDir home;
  aq50::test::PortDir ports;
  std::vector<std::unique_ptr<aq50::test::SimLogger>> sims;

  explicit Hub(int loggers) {
    for (int i = 0; i < loggers; ++i) {
      aq50::test::SimOptions options;
      options.com = i + 1;
      options.id = 0x00A50001 + static_cast<uint32_t>(i);
      options.records = 100;
      options.paced = true;
      sims.push_back(std::make_unique<aq50::test::SimLogger>(ports.path(), options));
    }
  }

  QProcessEnvironment Env() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("AQ50_PORT_DIR"), QString::fromStdString(ports.path()));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.path()) + QStringLiteral("/config"));
    return env;
  }

  std::unique_ptr<QProcess> Start(const QStringList& args) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Env());
    process->start(QStringLiteral(AQ50CTL_PATH), args);
    return process;
  }
};

QString Id(int index) { return QStringLiteral("%1").arg(0x00A50001 + index, 8, 16, QLatin1Char('0')).toUpper(); }

bool Succeeded(QProcess& process) {
  return process.waitForFinished(kRunTimeoutMs) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// The best of a few runs of `info` for the last logger of the hub, in ms.
double TimedInfo(int loggers, int repeats) {
  Hub hub(loggers);
  double best = 0;
  for (int r = 0; r < repeats; ++r) {
    QElapsedTimer timer;
    timer.start();
    auto process = hub.Start({QStringLiteral("info"), Id(loggers - 1)});
    if (!Succeeded(*process)) {
      std::fprintf(stderr, "info failed: %s\n", process->readAllStandardError().constData());
      return -1;
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    best = r == 0 ? ms : std::min(best, ms);
  }
  return best;
}

int InfoFigure() {
  const double one = TimedInfo(1, 3);
  const double sixteen = TimedInfo(16, 3);
  if (one <= 0 || sixteen <= 0) return 1;
  std::printf("aq50ctl info ID, paced loggers (best of 3)\n");
  std::printf("  1 logger connected       %9.1f ms\n", one);
  std::printf("  16 loggers connected     %9.1f ms\n", sixteen);
  std::printf("  ratio                    %9.4f (16 loggers / one)\n", sixteen / one);
  return 0;
}

int PairsFigure() {
  Hub hub(4);
  const std::vector<std::pair<QStringList, QStringList>> kinds = {
      {{"set", Id(0), "--lock", "on"}, {"set", Id(1), "--lock", "on"}},
      {{"info", Id(0)}, {"set", Id(1), "--lcd-unit", "c"}},
      {{"stop", Id(0)}, {"info", Id(1), "--json"}},
      {{"set", Id(2), "--lock", "off"}, {"list"}},
  };
  int good = 0;
  constexpr int kPairs = 20;
  for (int n = 0; n < kPairs; ++n) {
    const auto& [first, second] = kinds[static_cast<size_t>(n) % kinds.size()];
    auto a = hub.Start(first);
    auto b = hub.Start(second);
    const bool okA = Succeeded(*a);
    const bool okB = Succeeded(*b);
    if (okA && okB) {
      ++good;
    } else {
      std::fprintf(stderr, "pair %d failed: %s | %s\n", n, a->readAllStandardError().constData(),
                   b->readAllStandardError().constData());
    }
  }
  std::printf("20 pairs of aq50ctl commands on two different loggers, started together\n");
  std::printf("  both succeeded           %9d of %d\n", good, kPairs);
  std::printf("  ratio                    %9.4f (pairs succeeded / pairs)\n", double(good) / kPairs);
  return 0;
}

int MonitorFigure() {
  Hub hub(4);
  auto monitor = hub.Start({QStringLiteral("monitor"), Id(0), QStringLiteral("--interval"), QStringLiteral("0.5"),
                            QStringLiteral("--format"), QStringLiteral("csv")});
  const std::vector<QStringList> others = {
      {"info", Id(1)}, {"set", Id(2), "--lock", "on"}, {"list"}, {"stop", Id(3)}, {"info", Id(2), "--json"},
  };
  int othersFailed = 0;
  constexpr int kOthers = 50;
  // Two at a time, one after the other.
  for (int n = 0; n < kOthers; n += 2) {
    auto a = hub.Start(others[static_cast<size_t>(n) % others.size()]);
    auto b = hub.Start(others[static_cast<size_t>(n + 1) % others.size()]);
    othersFailed += Succeeded(*a) ? 0 : 1;
    othersFailed += Succeeded(*b) ? 0 : 1;
  }
  monitor->terminate();
  monitor->waitForFinished(kRunTimeoutMs);
  const QStringList lines =
      QString::fromUtf8(monitor->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  int readings = 0;
  int stale = 0;
  for (const QString& line : lines.mid(1)) {
    ++readings;
    stale += line.endsWith(QStringLiteral(",true")) ? 1 : 0;
  }
  if (readings == 0) return 1;
  std::printf("one aq50ctl monitor at 0.5 s beside %d other runs on other loggers\n", kOthers);
  std::printf("  other runs failed        %9d\n", othersFailed);
  std::printf("  readings                 %9d\n", readings);
  std::printf("  stale readings           %9d\n", stale);
  std::printf("  ratio                    %9.4f (stale readings / readings)\n", double(stale) / readings);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string figure = "info";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--figure") && i + 1 < argc) {
      figure = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--figure info|pairs|monitor]\n", argv[0]);
      return 2;
    }
  }
  if (figure == "info") return InfoFigure();
  if (figure == "pairs") return PairsFigure();
  if (figure == "monitor") return MonitorFigure();
  std::fprintf(stderr, "unknown figure %s\n", figure.c_str());
  return 2;
}
