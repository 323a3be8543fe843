// The running logger: one event loop over the pty, the control socket, the
// recording clock and the paced output.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "control.h"
#include "device_model.h"
#include "faults.h"
#include "frame.h"
#include "options.h"
#include "pty_host.h"
#include "replay.h"
#include "responder.h"

namespace aq50sim {

class Simulator {
 public:
  using SteadyClock = std::chrono::steady_clock;
  // One byte at 19200 baud with start and stop bits: 10 bits.
  static constexpr std::chrono::nanoseconds kByteTime{520833};  // 10 bits at 19200 baud
  // Output a PC never reads is not kept for ever.
  static constexpr std::size_t kMaxPendingOutput = 256 * 1024;

  explicit Simulator(Options options);

  // Runs until SIGINT/SIGTERM/SIGHUP or the control command quit; returns the exit code.
  int Run();

  // One control command line; returns the reply line.
  std::string Control(const std::string& line);

 private:
  double DeviceNow() const;
  double DeviceNowAt(SteadyClock::time_point t) const;
  SteadyClock::time_point SteadyAt(double deviceTime) const;
  int64_t MonotonicMs() const;

  bool Plug(int com, std::string* error);
  void Unplug();
  void ReadPty();
  void ProcessRequests();
  // requestBytes: size of the request being answered (its time on the wire delays a paced reply).
  void Enqueue(const Bytes& frame, std::size_t requestBytes);
  void FlushOutput();
  bool OutputPending() const { return outPos_ < out_.size(); }
  void Preload(std::vector<Record> records);
  // Replay: the PC's bytes go to the matcher, the recorded answers out at their time.
  void ReplayInput(std::span<const uint8_t> bytes);
  void ReplayTick();
  void ReplayFailed();
  int ReplayEnd();

  std::string ControlSet(const std::string& rest);
  std::string ControlGet(const std::string& rest);

  Options options_;
  DeviceModel model_;
  FaultTable faults_;
  Responder responder_;
  PtyHost host_;
  ControlServer control_;
  FrameReader reader_;

  SteadyClock::time_point steadyStart_;
  double epochStart_ = 0.0;

  Bytes out_;
  std::size_t outPos_ = 0;
  bool outBlocked_ = false;  // the pty took no more bytes: wait until it is writable
  SteadyClock::time_point nextByteAt_{};
  SteadyClock::time_point lastByteAt_{};
  bool paced_ = false;
  bool quit_ = false;
  int lastCom_ = 1;

  struct ScheduledChunk {
    SteadyClock::time_point due;
    Bytes bytes;
  };
  std::unique_ptr<ReplayScript> script_;
  std::unique_ptr<ReplayMatcher> matcher_;
  std::deque<ScheduledChunk> scheduled_;
  bool replayFailed_ = false;
};

}  // namespace aq50sim
