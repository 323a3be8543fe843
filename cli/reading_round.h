// The current values of several loggers read in one round, each logger on a
// thread of its own, so that a round of sixteen loggers takes as long as a
// round of one. A port that is busy (another aq50ctl run identifying it, the
// main program's poll) is tried again within the round until its budget is
// spent: a reading is stale only when the logger did not answer, never
// because somebody else happened to use its port at that moment.
//
// Each logger's port claim (port_claim.h) is taken for the reading alone and
// let go after it, with a monitor's note left behind: other runs leave the
// port alone between the rounds, and a command for that logger can still
// have it between two rounds.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <vector>

#include "monitor_output.h"
#include "port_claim.h"

namespace aq50::cli {

struct RoundLogger {
  uint32_t id = 0;
  QString name;               // printable
  PortClaim* claim = nullptr;  // the claim of its port, or null when it has none
};

struct RoundAnswer {
  int32_t code = 0;  // of the current-value query; the reading is stale unless it is 0
  LiveReading reading;
};

class ReadingRound {
 public:
  // The loggers in the order their answers are given.
  explicit ReadingRound(std::vector<RoundLogger> loggers);
  // The monitor's notes go with it.
  ~ReadingRound();
  ReadingRound(const ReadingRound&) = delete;
  ReadingRound& operator=(const ReadingRound&) = delete;
  // One round: every logger asked once, a busy port retried until `budget`
  // has passed. The answers in the order of the loggers.
  std::vector<RoundAnswer> Read(std::chrono::milliseconds budget);

  const std::vector<RoundLogger>& loggers() const { return loggers_; }
  // Leaves a logger out of the following rounds.
  void Drop(uint32_t id);

 private:
  std::vector<RoundLogger> loggers_;
};

}  // namespace aq50::cli
