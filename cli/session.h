// What every command that talks to loggers shares: the terminal's user
// interface and the application core over it (the device access layer with
// its lock, and the device list filled by the core's own detection, exactly
// as the main program fills it).
#pragma once

#include <QString>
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

  // A full search of the connected loggers through the core's detection: the
  // list then holds every AQ-50 that answered, with its settings table,
  // battery voltage and save folder.
  void FindLoggers();
  // The search of a download: every logger with its table only, and its port
  // kept (PortOf); with onlyPort, that port alone, left as the only one
  // known. A logger asked for by ID whose port another program holds is then
  // reported as busy, with the holder where it can be told.
  void FindLoggersToDownload(int onlyPort = 0);
  // The port number a logger was found on by FindLoggersToDownload, 0 when unknown.
  int PortOf(uint32_t id) const;

  // The loggers a command acts on, as indexes into the list: the loggers
  // named (each by its ID, its port, "COM3" or "/dev/ttyUSB0", or its name),
  // every logger with `all`, or, with neither, the one logger connected. On
  // a wrong choice prints why (a port held by another program among it) and
  // returns nullopt with exitCode set. A command without --all says so with
  // TakesAll(false), and its hint for several loggers leaves --all out.
  std::optional<std::vector<size_t>> Choose(const std::vector<std::string>& ids, bool all, int& exitCode);
  void TakesAll(bool takesAll) { takesAll_ = takesAll; }

  // -q: no progress display.
  bool quiet() const { return quiet_; }

  // The bridge ports with what answers on each, asked once and kept.
  const std::vector<IdentifiedPort>& Ports();

 private:
  // The selector `text` resolved to list indexes; prints why and sets
  // exitCode when it names nothing connected.
  std::optional<size_t> Resolve(const std::string& text, int& exitCode);
  // A line on stderr for every port held by another program; true when any.
  bool NoteBusyPorts();
  // For a logger not found while some port is held by another program: says
  // it is busy, with the holders; false when no port is held.
  bool NoteBusyLogger(uint32_t id);
  QString ConnectedText() const;

  bool quiet_;
  bool takesAll_ = true;
  bool busyByHolder_ = false;
  std::optional<std::vector<IdentifiedPort>> ports_;
  TerminalUi ui_;
  // Without a view: nothing to draw, every entry counts as shown.
  AppCore core_;
  device::DeviceAccess& access_;
  DeviceList& list_;
  DeviceDetection& detection_;
};

}  // namespace aq50::cli
