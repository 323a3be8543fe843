// Replay of a capture (docs/capture-format.md): the logger answers each
// request with the answer recorded for it, at the recorded pace (or faster),
// and names the first request that differs from the recording.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bytes.h"

namespace aq50sim {

// Bytes the PC read after a request, offsetUs after the request was written.
struct ReplayChunk {
  int64_t offsetUs = 0;
  Bytes bytes;
};

// One recorded request and what came back to it.
struct ReplayStep {
  Bytes request;
  std::vector<bool> varying;  // per request byte: any value will do
  std::vector<ReplayChunk> reply;
  int line = 0;  // of the capture file
};

struct ReplayScript {
  int port = 0;  // the capture's port this script plays
  std::vector<ReplayStep> steps;
  std::optional<std::string> status;  // bridge status the PC read, when it was not a ready logger's 8
};

// A field of the requests of one command that varies between runs.
struct VaryingField {
  uint8_t command = 0;
  std::size_t offset = 0;  // in the request data
  std::size_t width = 0;
};

// Reads a capture and keeps the exchange of one port: port `com` when the
// capture holds it, else the one port it holds. False with the reason otherwise.
bool LoadReplay(const std::string& path, int com, ReplayScript* out, std::string* error);
// The same from the text of a capture.
bool ParseReplay(const std::string& text, int com, ReplayScript* out, std::string* error);

// Follows the PC's bytes through the script.
class ReplayMatcher {
 public:
  // A partial request that has seen no new byte for this long is a mismatch.
  static constexpr int64_t kStallMs = 1000;

  explicit ReplayMatcher(const ReplayScript& script) : script_(script) {}

  enum class Outcome { kWaiting, kMatched, kMismatch };
  // Takes bytes from the PC. kMatched: request matchedStep() is complete (call
  // again with no bytes for more, as a burst may carry several requests).
  Outcome Feed(std::span<const uint8_t> bytes, int64_t nowMs);
  // With no new bytes: a stalled partial request becomes a mismatch.
  Outcome Check(int64_t nowMs);

  std::size_t matchedStep() const { return matched_; }
  std::size_t done() const { return next_; }
  std::size_t total() const { return script_.steps.size(); }
  bool finished() const { return next_ == script_.steps.size() && buffer_.empty(); }
  const std::string& mismatch() const { return mismatch_; }
  // When Check() should run next even without bytes, or -1.
  int64_t stallDeadline() const { return buffer_.empty() ? -1 : lastByteMs_ + kStallMs; }
  // What is still expected, for the report at the end.
  std::string Pending() const;

 private:
  Outcome Step();
  Outcome Mismatch(std::string why);

  const ReplayScript& script_;
  std::size_t next_ = 0;
  std::size_t matched_ = 0;
  Bytes buffer_;
  int64_t lastByteMs_ = 0;
  std::string mismatch_;
};

}  // namespace aq50sim
