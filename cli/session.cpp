/*
 * Finds the loggers on the bridge ports and turns typed IDs, ports and names into indexes of the
 * device list. Search fills two views: ports_ keeps what the finder returned, busy and denied
 * ports included, while list_ holds only the loggers whose table was read. Choose searches if
 * nothing has been searched yet, resolves each text through Resolve, and passes the chosen
 * loggers' ports to the finder's KeepClaimsOf. Messages about missing loggers are drawn from
 * ports_. FindLoggers and FindLoggersToDownload shape only the searches that come after them.
 */
#include "session.h"

#include <QStringList>
#include <algorithm>

#include "KvAq50Com.h"
#include "device_detection.h"
#include "known_loggers.h"
#include "output.h"
#include "port_registry.h"
#include "result_text.h"

namespace aq50::cli {
namespace {

constexpr size_t kMaxIdDigits = 8;
constexpr int kHexBase = 16;

QString BusyPortText(const IdentifiedPort& port) {
  return port.holder.isEmpty() ? port.name : QStringLiteral("%1 (held by %2)").arg(port.name, port.holder);
}

// "COM4: the port is held by another program (aq50ctl, pid 4242); close it and try again"
QString BusyPortLine(const IdentifiedPort& port) {
  const QString holder = port.holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(port.holder);
  return QStringLiteral("%1: %2%3; close it and try again").arg(port.name, device::ResultCodeText(port.result), holder);
}

}  // namespace

std::optional<uint32_t> ParseLoggerId(const std::string& text) {
  std::string digits = text;
  // The prefix goes only when something follows it, so a bare "0x" fails at its 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
  // Eight digits fill 32 bits exactly, so the sum below cannot overflow. Leading zeros count
  // toward the limit.
  if (digits.empty() || digits.size() > kMaxIdDigits) return std::nullopt;
  uint32_t id = 0;
  for (const char c : digits) {
    int value = 0;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      value = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // For "1F" the id goes from 0 to 1, then to 1 * 16 + 15 = 31.
    id = id * kHexBase + static_cast<uint32_t>(value);
  }
  return id;
}

Session::Session(bool verbose, bool quiet)
    : quiet_(quiet), ui_(verbose), core_(ui_), access_(core_.access()), list_(core_.deviceList()) {}

void Session::FindLoggers() {
  extras_ = true;
  onlyPort_ = 0;
}

void Session::FindLoggersToDownload(int onlyPort) {
  extras_ = false;
  // A number outside 1 to kMaxBridgePorts becomes 0, which sets no port limit instead of failing.
  onlyPort_ = onlyPort > 0 && onlyPort <= kMaxBridgePorts ? onlyPort : 0;
}

void Session::Search(const std::vector<std::string>& ids, bool all, bool keepClaims) {
  // Indexes handed out by an earlier Choose no longer hold after this.
  list_.Clear();
  FindRequest request;
  request.keepClaims = keepClaims;
  request.extras = extras_;
  request.wait = wait_;
  std::vector<int> namedPorts;
  bool onlyPorts = !ids.empty() && !all;
  for (const std::string& typed : ids) {
    const QString text = QString::fromStdString(typed);
    if (LooksLikePort(text)) {
      // A text that looks like a port but yields number 0 adds no port, yet leaves onlyPorts true.
      if (const int port = PortNumberOf(text)) namedPorts.push_back(port);
    } else {
      onlyPorts = false;
    }
  }
  // The single port set for a download outranks ports named in ids, though the filter below still
  // applies to what is found there.
  if (onlyPort_ > 0) {
    request.ports = {onlyPort_};
  } else if (onlyPorts) {
    // Named by their ports: those ports alone are opened.
    request.ports = namedPorts;
    // An empty port list in the request would mean every port, so the search is skipped. The empty
    // result still marks the search as done, which keeps Ports() from starting a full one.
    if (namedPorts.empty()) {
      ports_.emplace();
      return;
    }
  }
  // Without this filter every logger is wanted. The texts are captured by value, so the filter
  // does not depend on the caller's vector.
  if (!all && !ids.empty()) {
    request.wanted = [ids, namedPorts](int port, uint32_t id, const QString& name) {
      if (std::find(namedPorts.begin(), namedPorts.end(), port) != namedPorts.end()) return true;
      for (const std::string& typed : ids) {
        // IDs are compared as numbers, so "0x00A50001" and "a50001" both match. A text that is no
        // ID parses to nullopt, which equals no id, and can still match as a name.
        if (ParseLoggerId(typed) == id || QString::fromStdString(typed) == name) return true;
      }
      return false;
    };
  }
  ports_ = finder_.Find(request);
  // A search of every port is what shell completion offers next time.
  if (request.ports.empty()) RememberLoggers(*ports_);
  for (const IdentifiedPort& port : *ports_) {
    if (port.IsOurs() && port.TableRead()) list_.Append(EntryFromScan(port.scan));
  }
}

// Returns 0 both before a search and when no port answered with this id; ClaimOf turns that into
// null.
int Session::PortOf(uint32_t id) const {
  if (!ports_) return 0;
  for (const IdentifiedPort& port : *ports_) {
    if (port.result == KVAQ50_OK && port.id == id) return port.port;
  }
  return 0;
}

PortClaim* Session::ClaimOf(uint32_t id) {
  const int port = PortOf(id);
  return port > 0 ? finder_.ClaimOf(port) : nullptr;
}

std::optional<uint16_t> Session::HeldRecordsOf(uint32_t id) const {
  if (!ports_) return std::nullopt;
  for (const IdentifiedPort& port : *ports_) {
    if (port.result == KVAQ50_OK && port.id == id) return port.heldRecords;
  }
  return std::nullopt;
}

const std::vector<IdentifiedPort>& Session::Ports() {
  // Searches every port if no search has run yet. The returned reference points into ports_, whose
  // contents the next Search replaces.
  if (!ports_) Search({}, true, false);
  return *ports_;
}

bool Session::NoteBusyLogger(uint32_t id) {
  // A port whose holder named this very logger settles the matter, so it is looked for before the
  // ports whose holder named none.
  for (const IdentifiedPort& port : Ports()) {
    if (port.result == KVAQ50_ERR_PORT_BUSY && port.heldId == id) {
      PrintLoggerNote(id, QStringLiteral("busy: its port %1 is in use; try again when it is free").arg(BusyPortText(port)));
      return true;
    }
  }
  QStringList held;
  for (const IdentifiedPort& port : Ports()) {
    // A busy port held for a different logger cannot hide this one and is left out of the list.
    if (port.result == KVAQ50_ERR_PORT_BUSY && !port.heldId) held << BusyPortText(port);
  }
  // False tells Resolve that no busy port could explain the absence, so it reports the logger as
  // not connected.
  if (held.isEmpty()) return false;
  if (held.size() == 1) {
    PrintLoggerNote(id, QStringLiteral("busy: its port %1 is in use; try again when it is free").arg(held.front()));
  } else {
    PrintLoggerNote(id, QStringLiteral("busy or not connected: the ports %1 are in use; try again when they are free")
                            .arg(held.join(QStringLiteral(", "))));
  }
  return true;
}

bool Session::NotePortProblems() {
  // Ports marked leftAlone print nothing as busy and do not turn the result true. Choose relies on
  // this, since with all it treats true as a failure.
  bool any = false;
  for (const IdentifiedPort& port : Ports()) {
    if (port.denied) {
      PrintError(PermissionDeniedText(port.device));
      any = true;
    } else if (port.result == KVAQ50_ERR_PORT_BUSY && !port.leftAlone) {
      PrintError(BusyPortLine(port));
      any = true;
    }
  }
  return any;
}

QString Session::ConnectedText() const {
  QStringList connected;
  if (ports_) {
    for (const IdentifiedPort& port : *ports_) {
      if (port.IsOurs()) connected << device::LoggerIdText(port.id);
      // A logger another run works on is connected too.
      if (port.leftAlone && port.heldId) connected << device::LoggerIdText(*port.heldId);
    }
  }
  return connected.isEmpty() ? QStringLiteral("no logger is connected")
                             : QStringLiteral("connected: ") + connected.join(QStringLiteral(", "));
}

// Tries the text as an ID, then as a port, then as a name, since one text can fit more than one:
// "BEEF" is a valid ID but may also be a name. Success leaves exitCode untouched; each nullopt
// sets it, to kExitUsage only when several loggers share the name.
std::optional<size_t> Session::Resolve(const std::string& typed, int& exitCode) {
  const QString text = QString::fromStdString(typed);
  const std::optional<uint32_t> id = ParseLoggerId(typed);
  if (id) {
    if (const std::optional<size_t> index = list_.IndexOf(*id)) return index;
  }
  if (LooksLikePort(text)) {
    const IdentifiedPort* port = FindPort(Ports(), text);
    if (port == nullptr) {
      QStringList names;
      for (const int number : device::BridgePortNumbers()) names << device::PortName(number);
      PrintError(QStringLiteral("%1: no logger's bridge on this port (%2)")
                     .arg(text, names.isEmpty() ? QStringLiteral("no bridge is plugged in")
                                                : QStringLiteral("bridges: ") + names.join(QStringLiteral(", "))));
      exitCode = kExitFailure;
      return std::nullopt;
    }
    if (port->denied) {
      PrintError(PermissionDeniedText(port->device));
      exitCode = kExitFailure;
      return std::nullopt;
    }
    if (port->result == KVAQ50_ERR_PORT_BUSY) {
      PrintError(BusyPortLine(*port));
      exitCode = kExitFailure;
      return std::nullopt;
    }
    // The port's id is used only past this check, just as PortOf ignores ports whose result is not
    // KVAQ50_OK.
    if (port->result != KVAQ50_OK) {
      PrintError(QStringLiteral("%1: %2 (%3)").arg(port->name, device::ResultCodeText(port->result)).arg(port->result));
      exitCode = kExitFailure;
      return std::nullopt;
    }
    // The port answered, but Search lists only our loggers with a readable table, so the lookup
    // can still fail.
    if (const std::optional<size_t> index = list_.IndexOf(port->id)) return index;
    PrintError(QStringLiteral("%1: the device there (%2) is no AQ-50 that could be read")
                   .arg(port->name, device::LoggerIdText(port->id)));
    exitCode = kExitFailure;
    return std::nullopt;
  }
  // All matches are gathered instead of stopping at the first, so that a shared name is reported
  // with the IDs to choose from.
  std::vector<size_t> named;
  for (size_t i = 0; i < list_.size(); ++i) {
    if (list_[i].DeviceNameText() == text) named.push_back(i);
  }
  if (named.size() == 1) return named.front();
  if (named.size() > 1) {
    QStringList ids;
    for (const size_t i : named) ids << device::LoggerIdText(list_[i].serial);
    PrintError(QStringLiteral("%1: %2 loggers have this name (%3); choose one by its ID or port")
                   .arg(text)
                   .arg(named.size())
                   .arg(ids.join(QStringLiteral(", "))));
    exitCode = kExitUsage;
    return std::nullopt;
  }
  // Reached only after the name lookup failed as well, so a logger whose name reads as hexadecimal
  // is not reported missing too early.
  if (id) {
    exitCode = kExitFailure;
    if (NoteBusyLogger(*id)) return std::nullopt;
    PrintLoggerNote(*id, QStringLiteral("no such logger connected (%1)").arg(ConnectedText()));
    NotePortProblems();
    return std::nullopt;
  }
  // A name: a logger whose port is busy or may not be opened could bear it.
  bool busy = false;
  for (const IdentifiedPort& port : Ports()) {
    if (port.result == KVAQ50_ERR_PORT_BUSY && (!port.leftAlone || port.heldId)) {
      busy = busy || !port.leftAlone;
    }
  }
  if (busy || std::any_of(Ports().begin(), Ports().end(), [](const IdentifiedPort& p) { return p.denied; })) {
    PrintError(QStringLiteral("%1: no connected logger has this name that could be asked (%2)").arg(text, ConnectedText()));
    NotePortProblems();
    exitCode = kExitFailure;
    return std::nullopt;
  }
  PrintError(QStringLiteral("%1: not a logger ID (1 to 8 hexadecimal digits), a port or the name of a connected "
                            "logger (%2)")
                 .arg(text, ConnectedText()));
  exitCode = kExitFailure;
  return std::nullopt;
}

std::optional<std::vector<size_t>> Session::Choose(const std::vector<std::string>& ids, bool all, int& exitCode) {
  // A search made earlier is reused, even if it was made for other ids. With all set, the typed
  // ids are dropped so that they cannot narrow the search.
  if (!ports_) Search(all ? std::vector<std::string>{} : ids, all);
  std::vector<size_t> chosen;
  // Called only before a successful return, once chosen is complete; it reads chosen by reference,
  // so calling it earlier would pass too few ports.
  const auto keepClaims = [&] {
    std::vector<int> ports;
    for (const size_t index : chosen) ports.push_back(PortOf(list_[index].serial));
    finder_.KeepClaimsOf(ports);
  };
  if (all || ids.empty()) {
    if (list_.empty()) {
      // A logger whose port another program holds cannot answer the search.
      if (!NotePortProblems()) PrintError(QStringLiteral("no logger connected"));
      exitCode = kExitFailure;
      return std::nullopt;
    }
    // A single logger needs no naming; from two on, the user has to pick one or ask for all.
    if (!all && list_.size() > 1) {
      QStringList found;
      for (const DeviceEntry& entry : list_) found << device::LoggerIdText(entry.serial);
      PrintError(QStringLiteral("%1 loggers connected (%2): name one by its ID, port or name%3")
                     .arg(list_.size())
                     .arg(found.join(QStringLiteral(", ")), takesAll_ ? QStringLiteral(", or use --all") : QString()));
      exitCode = kExitUsage;
      return std::nullopt;
    }
    for (size_t i = 0; i < list_.size(); ++i) chosen.push_back(i);
    // Every logger is meant: a port that could not be asked is a failure too.
    if (all && NotePortProblems()) exitCode = kExitFailure;
    keepClaims();
    // With all, the loggers that answered are returned even if a port problem has already set
    // exitCode to failure. A caller that resets exitCode afterwards loses that failure.
    return chosen;
  }

  bool failed = false;
  for (const std::string& text : ids) {
    const std::optional<size_t> index = Resolve(text, exitCode);
    if (!index) {
      // Wrong usage ends the choice; a logger that is not there is noted and
      // the rest are still looked for, so that every missing one is named.
      if (exitCode == kExitUsage) return std::nullopt;
      failed = true;
      continue;
    }
    // An ID, a port and a name may mean the same logger; it is kept once, at its first place. If
    // "COM4" and "00A50001" both resolve to index 0, chosen holds just 0.
    if (std::find(chosen.begin(), chosen.end(), *index) == chosen.end()) chosen.push_back(*index);
  }
  // One missing logger fails the whole choice, even when others were resolved, so no command runs
  // on part of what was named.
  if (failed) {
    exitCode = kExitFailure;
    return std::nullopt;
  }
  keepClaims();
  return chosen;
}

}  // namespace aq50::cli
