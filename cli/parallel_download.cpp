#include "parallel_download.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "interrupt.h"
#include "output.h"
#include "progress_bar.h"

namespace aq50::cli {
namespace {

constexpr int kRedrawMs = 200;
constexpr int kProgressFields = 4;

// One line per logger on stderr, redrawn in place; nothing when stderr is no
// terminal or quiet was asked for.
class ProgressBoard {
 public:
  ProgressBoard(int lines, bool quiet) : lines_(lines), enabled_(!quiet && isatty(fileno(stderr)) != 0) {}
  ~ProgressBoard() { Clear(); }
  ProgressBoard(const ProgressBoard&) = delete;
  ProgressBoard& operator=(const ProgressBoard&) = delete;

  void Draw(const QStringList& texts) {
    if (!enabled_) return;
    QByteArray out;
    if (drawn_) out += "\x1b[" + QByteArray::number(lines_) + "A";
    for (const QString& text : texts) out += "\r\x1b[2K" + text.toUtf8() + "\n";
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stderr);
    std::fflush(stderr);
    drawn_ = true;
  }
  void Clear() {
    if (!enabled_ || !drawn_) return;
    const QByteArray out = "\x1b[" + QByteArray::number(lines_) + "A\r\x1b[J";
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stderr);
    std::fflush(stderr);
    drawn_ = false;
  }

 private:
  int lines_;
  bool enabled_;
  bool drawn_ = false;
};

struct Worker {
  const WorkerJob* job = nullptr;
  std::unique_ptr<QProcess> process;
  QByteArray out;
  QByteArray err;
  bool started = false;
  bool ended = false;
  bool crashed = false;
  int exitCode = 0;
  int blocksDone = 0, blocksTotal = 0, received = 0, displayTotal = 0;
  QElapsedTimer clock;

  QString Line(int columns) const {
    QString detail = QStringLiteral("waiting");
    if (ended) {
      detail = crashed || exitCode != kExitOk ? QStringLiteral("failed") : QStringLiteral("done");
    } else if (started && blocksTotal > 0) {
      detail = QStringLiteral("%1/%2 records").arg(received).arg(displayTotal);
      const QString rate =
          ProgressBar::RateAndTimeLeft(received, displayTotal, static_cast<double>(clock.elapsed()) / 1000.0);
      if (!rate.isEmpty()) detail += QStringLiteral("  ") + rate;
    } else if (started) {
      detail = QStringLiteral("starting");
    }
    const int total = ended && !crashed && exitCode == kExitOk ? 1 : blocksTotal;
    const int done = ended && !crashed && exitCode == kExitOk ? 1 : blocksDone;
    return ProgressBar::Fit(job->label, done, total, detail, columns);
  }

  // Takes the whole lines the worker has written: progress, or kept output.
  void Read() {
    while (process->canReadLine()) {
      const QByteArray line = process->readLine();
      if (line.startsWith(kProgressPrefix)) {
        const QList<QByteArray> fields = line.mid(static_cast<qsizetype>(sizeof kProgressPrefix - 1)).trimmed().split(' ');
        if (fields.size() != kProgressFields) continue;
        blocksDone = fields[0].toInt();
        blocksTotal = fields[1].toInt();
        received = fields[2].toInt();
        displayTotal = fields[3].toInt();
      } else {
        out += line;
      }
    }
  }
};

}  // namespace

int RunWorkers(const std::vector<WorkerJob>& jobsToRun, int jobs, bool quiet) {
  std::vector<Worker> workers(jobsToRun.size());
  for (size_t i = 0; i < jobsToRun.size(); ++i) workers[i].job = &jobsToRun[i];
  const size_t atOnce = jobs > 0 ? std::min<size_t>(static_cast<size_t>(jobs), workers.size()) : workers.size();
  ProgressBoard board(static_cast<int>(workers.size()), quiet);
  QEventLoop loop;
  size_t next = 0;
  size_t running = 0;
  bool forwarded = false;

  const auto draw = [&] {
    QStringList lines;
    const int columns = TerminalColumns();
    for (const Worker& worker : workers) lines << worker.Line(columns);
    board.Draw(lines);
  };
  std::function<void()> startNext;
  startNext = [&] {
    while (running < atOnce && next < workers.size() && !InterruptGuard::Interrupted()) {
      Worker& worker = workers[next++];
      worker.process = std::make_unique<QProcess>();
      // The worker's messages are kept until the progress lines are gone.
      worker.process->setProcessChannelMode(QProcess::SeparateChannels);
      QObject::connect(worker.process.get(), &QProcess::readyReadStandardOutput, &loop, [&worker] { worker.Read(); });
      QObject::connect(worker.process.get(), &QProcess::readyReadStandardError, &loop,
                       [&worker] { worker.err += worker.process->readAllStandardError(); });
      QObject::connect(worker.process.get(), &QProcess::finished, &loop,
                       [&, w = &worker](int code, QProcess::ExitStatus status) {
                         w->Read();
                         w->out += w->process->readAllStandardOutput();
                         w->err += w->process->readAllStandardError();
                         w->ended = true;
                         w->crashed = status != QProcess::NormalExit;
                         w->exitCode = code;
                         --running;
                         startNext();
                         if (running == 0) loop.quit();
                       });
      worker.started = true;
      worker.clock.start();
      worker.process->start(QCoreApplication::applicationFilePath(), worker.job->arguments);
      ++running;
      if (!worker.process->waitForStarted()) {
        worker.ended = true;
        worker.crashed = true;
        --running;
      }
    }
  };

  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    // A stop asked of this process alone (SIGTERM) is passed on; Ctrl-C on a
    // terminal reaches the workers by itself.
    if (InterruptGuard::Interrupted() && !forwarded) {
      forwarded = true;
      for (Worker& worker : workers) {
        if (worker.started && !worker.ended) ::kill(static_cast<pid_t>(worker.process->processId()), SIGTERM);
      }
    }
    draw();
  });
  tick.start(kRedrawMs);
  startNext();
  draw();
  if (running > 0) loop.exec();
  tick.stop();
  board.Clear();

  int status = kExitOk;
  bool interrupted = InterruptGuard::Interrupted();
  for (Worker& worker : workers) {
    if (!worker.started) continue;
    std::fwrite(worker.err.constData(), 1, static_cast<size_t>(worker.err.size()), stderr);
    std::fflush(stderr);
    PrintOut(QString::fromUtf8(worker.out));
    if (worker.crashed) {
      PrintLoggerNote(worker.job->id, QStringLiteral("the download ended abnormally"));
      status = kExitFailure;
    } else if (worker.exitCode == kExitInterrupted) {
      interrupted = true;
    } else if (worker.exitCode != kExitOk) {
      status = kExitFailure;
    }
  }
  if (interrupted) {
    PrintError(QStringLiteral("interrupted; the download was cancelled"));
    return kExitInterrupted;
  }
  return status;
}

}  // namespace aq50::cli
