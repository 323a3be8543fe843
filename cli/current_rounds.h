// Rounds of current values: one reading of every logger a command follows.
// The publisher asks for a round and gets one reading per logger, stale for
// a logger that did not answer or is not connected; how the loggers are
// found and read stays behind this interface.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "monitor_output.h"
#include "reading_round.h"
#include "session.h"

namespace aq50::cli {

class CurrentValueRounds {
 public:
  virtual ~CurrentValueRounds() = default;
  // One reading of each logger followed, in ID order. A logger once seen
  // stays followed: unplugged, its readings are stale.
  virtual std::vector<LiveReading> ReadRound() = 0;
};

// The rounds of every connected logger, or of the named ones (by ID, port or
// name, each resolved once to its ID), read side by side (ReadingRound: a busy
// port is tried again within the round). The loggers are searched anew every
// `rescan` and soon after a stale reading, so a logger plugged in, plugged
// back or renamed is seen. Each search is a session of its own that keeps no
// port claimed, so other commands can have a port between two rounds.
class SessionRounds final : public CurrentValueRounds {
 public:
  // The session gives the port wait, which is also each round's budget for a busy port.
  SessionRounds(Session& session, std::chrono::milliseconds rescan);
  ~SessionRounds() override;

  // Resolves the named loggers (none: every connected one). False, with
  // exitCode set and the reason printed, for a selector that names nothing.
  bool Choose(const std::vector<std::string>& selectors, int& exitCode);

  std::vector<LiveReading> ReadRound() override;

 private:
  using Clock = std::chrono::steady_clock;
  void Rescan();

  std::chrono::milliseconds wait_;
  std::chrono::milliseconds rescan_;
  std::unique_ptr<Session> search_;   // the latest search; its device access reads the rounds
  std::unique_ptr<ReadingRound> round_;  // the followed loggers connected at the latest search
  bool followAll_ = true;
  std::map<uint32_t, QString> followed_;  // ID -> its latest name
  std::map<uint32_t, bool> connected_;    // found at the latest search
  Clock::time_point lastScan_{};
  bool scanned_ = false;
  bool anyStale_ = false;
};

}  // namespace aq50::cli
