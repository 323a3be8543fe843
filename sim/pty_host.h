// The logger's end of the wire: a pseudo-terminal, registered in the port
// folder as COM<n> (a symbolic link to the pty's slave) with an optional
// COM<n>.status file holding the bridge status byte.
#pragma once

#include <optional>
#include <string>

namespace aq50sim {

class PtyHost {
 public:
  explicit PtyHost(std::string portDir) : portDir_(std::move(portDir)) {}
  ~PtyHost() { Unplug(); }
  PtyHost(const PtyHost&) = delete;
  PtyHost& operator=(const PtyHost&) = delete;

  // Opens a new pty and registers it as COM<com>; the link appears last, once
  // the logger is ready to answer. False (with the reason) on failure.
  bool Plug(int com, std::string* error);
  // Removes the link and the status file and closes the pty: the PC side sees
  // the device vanish.
  void Unplug();

  // Bridge status text to publish ("8", "0x0A", "bad"), or nothing for no file.
  // Kept across unplugging and written again when plugged.
  bool SetStatus(std::optional<std::string> text, std::string* error);
  // Holds (or releases) an exclusive lock on the slave, as a program holding
  // the port would.
  bool SetBusy(bool on, std::string* error);

  bool plugged() const { return master_ >= 0; }
  int masterFd() const { return master_; }
  int com() const { return com_; }
  const std::string& slavePath() const { return slavePath_; }
  std::string linkPath() const;
  std::string statusPath() const;
  const std::string& portDir() const { return portDir_; }

 private:
  bool WriteStatusFile(std::string* error);
  void RemoveOwnLink();

  std::string portDir_;
  int com_ = 0;
  int master_ = -1;
  int slave_ = -1;  // kept open so the master never sees a hang-up when the PC closes the port
  int busy_ = -1;
  std::string slavePath_;
  std::optional<std::string> status_;
};

}  // namespace aq50sim
