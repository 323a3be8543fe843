// Several loggers downloaded at the same time, each in a process of its own:
// aq50ctl runs itself once per logger (`download ID --worker-port N`), so
// every transfer has the link library's state to itself and a logger that
// fails or is unplugged cannot disturb the others. A worker reports its
// progress on stdout as "@progress" lines; everything else it prints is kept
// and passed on, logger by logger in the order given, once all have ended.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace aq50::cli {

// The line a worker prints for each progress step:
// "@progress <blocksDone> <blocksTotal> <records received> <records in all>".
inline constexpr char kProgressPrefix[] = "@progress ";

struct WorkerJob {
  uint32_t id = 0;
  QString label;         // "1/4 00A50001 name" on the progress line
  QStringList arguments;  // aq50ctl's arguments for this logger
};

// Runs the jobs, at most `jobs` at once (0: all), drawing one progress line
// per logger on a terminal unless quiet; off a terminal, plain lines on
// stderr instead ("<label>: started", "25%", "50%", "75%", "done" or "failed"). Returns the exit status: 130 when
// interrupted, 1 when any logger failed, else 0.
int RunWorkers(const std::vector<WorkerJob>& workers, int jobs, bool quiet);

}  // namespace aq50::cli
