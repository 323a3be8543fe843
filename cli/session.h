// What every command that talks to loggers shares: the terminal's user
// interface and the application core over it, with the device access layer
// and its lock, and the device list of
// the loggers the command works on, found by a search that touches only what
// the command needs (logger_scan.h).
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app_core.h"
#include "logger_scan.h"
#include "terminal_ui.h"

namespace aq50::cli {

// A logger ID typed by the user: 1 to 8 hexadecimal digits, with or without
// "0x", in either case. nullopt for anything else.
std::optional<uint32_t> ParseLoggerId(const std::string& text);

class Session final {
 public:
  explicit Session(bool verbose, bool quiet = false);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  TerminalUi& ui() { return ui_; }
  AppCore& core() { return core_; }
  device::DeviceAccess& access() { return access_; }
  DeviceList& list() { return list_; }

  // The search Choose runs reads each chosen logger's settings table, and
  // with FindLoggers also its battery, its correction history state and the
  // records it holds; FindLoggersToDownload(onlyPort) reads the table only,
  // and with onlyPort that port alone. Nothing is asked before Choose.
  void FindLoggers();
  void FindLoggersToDownload(int onlyPort = 0);
  // The port number a chosen logger was found on, 0 when unknown.
  int PortOf(uint32_t id) const;
  // How long a port that another program or run is using is waited for.
  void SetPortWait(std::chrono::milliseconds wait) { wait_ = wait; }
  std::chrono::milliseconds portWait() const { return wait_; }

  // The loggers a command acts on, as indexes into the list: the loggers
  // named (each by its ID, its port, "COM3" or "/dev/ttyUSB0", or its name),
  // every logger with `all`, or, with neither, the one logger connected. A
  // logger named by its port is looked for on that port only; one named by
  // ID or name on every port at once. On a wrong choice prints why (a port
  // held by another program, a port this user may not open) and returns
  // nullopt with exitCode set. The chosen loggers' ports stay claimed until
  // the session ends. A command without --all says so with TakesAll(false),
  // and its hint for several loggers leaves --all out.
  std::optional<std::vector<size_t>> Choose(const std::vector<std::string>& ids, bool all, int& exitCode);
  void TakesAll(bool takesAll) { takesAll_ = takesAll; }

  // The claim of a chosen logger's port, or null.
  PortClaim* ClaimOf(uint32_t id);
  // Each logger's extras (FindLoggers): the records it holds, when read.
  std::optional<uint16_t> HeldRecordsOf(uint32_t id) const;

  // -q: no progress display.
  bool quiet() const { return quiet_; }

  // The bridge ports with what answers on each: those of the last search,
  // or all of them, each identified. The ports are let go as soon as each
  // was read when nothing was chosen.
  const std::vector<IdentifiedPort>& Ports();

 private:
  void Search(const std::vector<std::string>& ids, bool all, bool keepClaims = true);
  // The selector `text` resolved to list indexes; prints why and sets
  // exitCode when it names nothing connected.
  std::optional<size_t> Resolve(const std::string& text, int& exitCode);
  // A line on stderr for every port held by another program or this user may
  // not open; true when any.
  bool NotePortProblems();
  // For a logger not found while some port is held by another program: says
  // it is busy, with the holders; false when no port is held.
  bool NoteBusyLogger(uint32_t id);
  QString ConnectedText() const;

  bool quiet_;
  bool takesAll_ = true;
  bool extras_ = false;
  int onlyPort_ = 0;
  std::chrono::milliseconds wait_ = kDefaultPortWait;
  std::optional<std::vector<IdentifiedPort>> ports_;
  PortFinder finder_;
  TerminalUi ui_;
  // Without a view: nothing to draw, every entry counts as shown.
  AppCore core_;
  device::DeviceAccess& access_;
  DeviceList& list_;
};

}  // namespace aq50::cli
