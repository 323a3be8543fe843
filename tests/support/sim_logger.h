// Test harness for end-to-end tests: starts a virtual logger (aq50sim) on its
// own pty in a per-test port folder and talks to its control channel.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace aq50::test {

// Path of the built aq50sim program.
std::string SimPath();

// A fresh temporary folder, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A port folder for one test: a temporary folder that AQ50_PORT_DIR points to
// for this process while the object lives (the old value comes back after).
class PortDir {
 public:
  PortDir();
  ~PortDir();
  PortDir(const PortDir&) = delete;
  PortDir& operator=(const PortDir&) = delete;
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  bool hadOld_ = false;
  std::string old_;
};

struct SimOptions {
  int com = 1;
  uint32_t id = 0x00A50001;
  std::string name = "AQ50-SIM";
  int records = 0;
  bool recording = false;
  bool paced = false;
  std::vector<std::string> faults;     // each passed as --fault RULE
  std::vector<std::string> extraArgs;  // passed as they are
};

class SimLogger {
 public:
  // Starts aq50sim on its own pty registered as COM<com> in portDir and waits
  // (up to 10 s) until the link exists and the control channel answers.
  // Throws std::runtime_error when the logger does not come up.
  SimLogger(const std::string& portDir, const SimOptions& options);
  // Stops the logger (SIGTERM) and makes sure its link is gone.
  ~SimLogger();
  SimLogger(const SimLogger&) = delete;
  SimLogger& operator=(const SimLogger&) = delete;

  // One control command line; returns the reply line without its line end
  // ("err no reply" when the channel does not answer within 10 s).
  std::string Control(const std::string& command);
  // Same, but throws std::runtime_error unless the reply starts with "ok".
  void ControlOk(const std::string& command);

  // Stops the logger now: SIGTERM, then waits for it (SIGKILL after 10 s).
  // Returns the exit code, or 128 + the signal number when it was killed by one.
  // Later calls return the same value.
  int Stop();

  int com() const { return com_; }
  pid_t pid() const { return pid_; }
  std::string linkPath() const;     // <portDir>/COM<n>, n the number it was started with
  std::string controlPath() const;  // <portDir>/COM<n>.ctl unless --control was given

 private:
  std::string portDir_;
  int com_;
  std::string controlPath_;
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

// A record of the preload pattern (aq50sim --records N), index 0 the oldest.
struct Record {
  uint16_t co2, temperature, humidity;
};
Record PatternRecord(int index);

}  // namespace aq50::test
