// Finding loggers on the bridge ports without tripping over other programs.
// Every port that may hold a logger the command wants is identified on a
// thread of its own, all at once, so that a hub of sixteen loggers takes no
// longer to search than one. Before a port is opened its claim (port_claim.h)
// is taken: a port another aq50ctl run works on is left alone when its claim
// names a logger this command does not want, and waited for (a bounded time,
// said on stderr) when it may hold one it does. The claims of the loggers the
// command wants are kept until the command ends.
//
// The link library opens one port at a time process-wide, but only for the
// moment of the open itself; the exchanges of different ports run side by
// side, so threads need no worker processes.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "port_claim.h"
#include "port_scan.h"

namespace aq50::cli {

// How long a command waits for a port another run or program is using.
inline constexpr std::chrono::milliseconds kDefaultPortWait{10000};

// A bridge port and what answers on it.
struct IdentifiedPort {
  int port = 0;
  QString name;    // "COM3" or "/dev/ttyUSB0" (device::PortName)
  QString device;  // the device path, empty when unknown
  int32_t result = KVAQ50_OK;  // of the identity query; KVAQ50_ERR_PORT_BUSY while another holds it
  uint32_t id = 0;
  uint16_t model = 0;
  bool denied = false;             // this user may not open the device (result KVAQ50_ERR_NOT_FOUND)
  QString holder;                  // who holds a busy port ("aq50ctl, pid 4242"), when it can be told
  std::optional<uint32_t> heldId;  // the logger on a busy port, from its holder's claim
  bool leftAlone = false;          // busy with a logger the command does not want: never opened
  // Of a logger of ours that the command wants: its identity query's table,
  // and with extras its CH2/CH3 history result and battery (scan.read), and
  // the records it holds.
  ScannedPort scan;
  std::optional<uint16_t> heldRecords;

  bool IsOurs() const { return scan.IsOurs(); }
  bool TableRead() const { return scan.read && scan.tableResult == KVAQ50_OK; }
};

struct FindRequest {
  std::vector<int> ports;  // the ports to look at; empty: every bridge port
  // The loggers the command works on (by port, id and name); null: every logger.
  std::function<bool(int port, uint32_t id, const QString& name)> wanted;
  bool extras = false;  // history result, battery and record count of every wanted logger
  // Keep the claims of the wanted loggers' ports after the search; without,
  // each port is let go as soon as it was read (a listing).
  bool keepClaims = true;
  std::chrono::milliseconds wait = kDefaultPortWait;
};

class PortFinder {
 public:
  // The ports of the request in port order with what was found on each.
  std::vector<IdentifiedPort> Find(const FindRequest& request);
  // Lets go of the claim of every port but these.
  void KeepClaimsOf(const std::vector<int>& ports);
  // The claim this run holds on a port, or null.
  PortClaim* ClaimOf(int port);

 private:
  std::vector<std::pair<int, std::unique_ptr<PortClaim>>> claims_;
};

// A call of the link library repeated while its port is busy (another run's
// exchange, the window's poll) until `wait` has passed; other failures are
// tried three times in all, 100 ms apart, as the access layer's wrappers do.
// A call made once where the access layer makes it once (the current values)
// passes calls = 1.
int32_t CallWhileBusy(const std::function<int32_t()>& call, std::chrono::milliseconds wait, int calls = 3);

// "aq50ctl, pid 4242": the holder of a busy port, from its claim or, for
// another program, from the kernel's list of locks; empty when unknown.
QString HolderText(const IdentifiedPort& port);

// The port named by text: "COM3" (any case), a device path, or a link to one.
// nullptr when none of the ports is meant.
const IdentifiedPort* FindPort(const std::vector<IdentifiedPort>& ports, const QString& text);
// The number of the bridge port named by text, 0 when none is meant. Opens nothing.
int PortNumberOf(const QString& text);

// True for a text that names a port rather than a logger: "COM<n>" or a path.
bool LooksLikePort(const QString& text);

// "cannot open /dev/ttyUSB0: permission denied — see docs/udev.md"
QString PermissionDeniedText(const QString& device);

}  // namespace aq50::cli
