/*
 * Runs this same program once per job as a child process, with a limit on how many run at a time,
 * and turns their results into one exit status. Each child's stdout is read line by line: progress
 * lines update its Worker, other lines are kept. An event loop drives it: a timer redraws the
 * progress and passes on an interrupt, and a finished child frees its place for the next job. The
 * kept output is printed in job order after the loop, once the progress lines are gone.
 */
#include "parallel_download.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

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
    // Goes back up over the last drawing, so texts must hold exactly lines_ entries, each fitting
    // on one terminal row. With three loggers this is ESC[3A; the first drawing has nothing to go
    // over.
    if (drawn_) out += "\x1b[" + QByteArray::number(lines_) + "A";
    for (const QString& text : texts) out += "\r\x1b[2K" + text.toUtf8() + "\n";
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stderr);
    std::fflush(stderr);
    drawn_ = true;
  }
  // Resetting drawn_ makes a second call, such as the destructor's, do nothing instead of erasing
  // lines printed since.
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

// Off a terminal (a pipe, a log) the progress comes as plain lines on
// stderr, few enough for a log: when a logger starts, at every quarter of its
// records, and when it is done or has failed. Nothing when quiet was asked for.
class PlainProgress {
 public:
  PlainProgress(size_t loggers, bool quiet)
      : enabled_(!quiet && isatty(fileno(stderr)) == 0), shown_(loggers) {}

  // label: the logger's "1/4 00A50001 name"; quarter: how many quarters of
  // its records have arrived (0 to 4); ended, failed: its outcome. A quarter
  // passed between two looks is still shown, so a log of a logger that is
  // done always reads started, 25%, 50%, 75%, done.
  void Update(size_t index, const QString& label, bool started, int quarter, bool ended, bool failed) {
    if (!enabled_) return;
    Shown& shown = shown_[index];
    if (started && !shown.start) {
      shown.start = true;
      Line(label, QStringLiteral("started"));
    }
    // From 0 shown and quarter 3 this prints 25%, 50% and 75% in one go. Quarter 4 stops at 75%
    // too, since the ended line stands for the rest.
    for (; shown.quarter < std::min(quarter, kQuarters - 1); ++shown.quarter) {
      Line(label, QStringLiteral("%1%").arg((shown.quarter + 1) * kPercentPerQuarter));
    }
    if (ended && !shown.end) {
      shown.end = true;
      Line(label, failed ? QStringLiteral("failed") : QStringLiteral("done"));
    }
  }

 private:
  static constexpr int kQuarters = 4;
  static constexpr int kPercentPerQuarter = 25;
  struct Shown {
    bool start = false;
    int quarter = 0;
    bool end = false;
  };
  static void Line(const QString& label, const QString& what) {
    const QByteArray line = (label + QStringLiteral(": ") + what + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
  }

  bool enabled_;
  std::vector<Shown> shown_;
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
      detail = Failed() ? QStringLiteral("failed") : QStringLiteral("done");
    } else if (started && blocksTotal > 0) {
      detail = QStringLiteral("%1/%2 records").arg(received).arg(displayTotal);
      const QString rate =
          ProgressBar::RateAndTimeLeft(received, displayTotal, static_cast<double>(clock.elapsed()) / 1000.0);
      if (!rate.isEmpty()) detail += QStringLiteral("  ") + rate;
    } else if (started) {
      detail = QStringLiteral("starting");
    }
    // A success is drawn as 1 of 1, a full bar even if no progress line came; a failure keeps the
    // share it had reached.
    const int total = ended && !Failed() ? 1 : blocksTotal;
    const int done = ended && !Failed() ? 1 : blocksDone;
    return ProgressBar::Fit(job->label, done, total, detail, columns);
  }

  bool Failed() const { return crashed || exitCode != kExitOk; }
  // Quarters of the records that have arrived, 0 to 4.
  int Quarters() const {
    if (blocksTotal <= 0 || displayTotal <= 0) return 0;
    // 300 of 1000 records give 1200 / 1000 = 1. The product is taken in 64 bits so a large count
    // cannot overflow, and the cap holds if more arrive than displayTotal.
    return static_cast<int>(std::min<int64_t>(int64_t{received} * 4 / displayTotal, 4));
  }

  // Takes the whole lines the worker has written: progress, or kept output.
  void Read() {
    // A line still without its end stays in the process's buffer for the next call, so a progress
    // line is not parsed in halves.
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
  // Sized once and not resized afterwards, since the handlers below hold references to its
  // elements.
  std::vector<Worker> workers(jobsToRun.size());
  for (size_t i = 0; i < jobsToRun.size(); ++i) workers[i].job = &jobsToRun[i];
  // A limit of 0 or less runs all at once; 2 with five jobs gives 2, 8 with five gives 5.
  const size_t atOnce = jobs > 0 ? std::min<size_t>(static_cast<size_t>(jobs), workers.size()) : workers.size();
  ProgressBoard board(static_cast<int>(workers.size()), quiet);
  PlainProgress plain(workers.size(), quiet);
  // Context of the process connections. Declared after workers, it is destroyed first and cuts the
  // handlers before the processes go.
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
  const auto report = [&] {
    for (size_t i = 0; i < workers.size(); ++i) {
      const Worker& w = workers[i];
      plain.Update(i, w.job->label, w.started, w.ended && !w.Failed() ? 4 : w.Quarters(), w.ended, w.Failed());
    }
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
                         // Read takes the whole lines first; what readAllStandardOutput then finds
                         // is a last line without an end.
                         w->Read();
                         w->out += w->process->readAllStandardOutput();
                         w->err += w->process->readAllStandardError();
                         w->ended = true;
                         w->crashed = status != QProcess::NormalExit;
                         w->exitCode = code;
                         report();
                         // The place is given back before startNext looks for one, and the loop
                         // ends only if startNext left nothing running.
                         --running;
                         startNext();
                         if (running == 0) loop.quit();
                       });
      worker.started = true;
      worker.clock.start();
      worker.process->start(QCoreApplication::applicationFilePath(), worker.job->arguments);
      ++running;
      if (!worker.process->waitForStarted()) {
        // A process that fails to start emits no finished signal, so its outcome and its place are
        // settled here and the while loop goes on to the next job.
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
        // Ended workers must be left out: their processId() is 0, and kill with 0 signals this
        // whole process group.
        if (worker.started && !worker.ended) ::kill(static_cast<pid_t>(worker.process->processId()), SIGTERM);
      }
    }
    draw();
    report();
  });
  tick.start(kRedrawMs);
  startNext();
  draw();
  report();
  // With nothing running no handler would quit the loop, as with no jobs or when none could start.
  if (running > 0) loop.exec();
  tick.stop();
  board.Clear();
  // Catches workers that failed to start, whose end may not have been reported yet.
  report();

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
  // An interrupt outranks failures, whether this process saw it or a worker ended with
  // kExitInterrupted.
  if (interrupted) {
    PrintError(QStringLiteral("interrupted; the download was cancelled"));
    return kExitInterrupted;
  }
  return status;
}

}  // namespace aq50::cli
