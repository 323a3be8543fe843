#include "session.h"

#include <QStringList>
#include <algorithm>
#include <array>

#include "KvAq50Com.h"
#include "device_detection.h"
#include "output.h"
#include "port_holder.h"
#include "port_registry.h"
#include "result_text.h"

namespace aq50::cli {
namespace {

constexpr size_t kMaxIdDigits = 8;
constexpr int kHexBase = 16;

}  // namespace

std::optional<uint32_t> ParseLoggerId(const std::string& text) {
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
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
    id = id * kHexBase + static_cast<uint32_t>(value);
  }
  return id;
}

Session::Session(bool verbose, bool quiet)
    : quiet_(quiet),
      ui_(verbose),
      core_(ui_),
      access_(core_.access()),
      list_(core_.deviceList()),
      detection_(core_.detection()) {}

void Session::FindLoggers() { detection_.StartUp(); }

void Session::FindLoggersToDownload(int onlyPort) {
  list_.Clear();
  busyByHolder_ = true;
  std::vector<IdentifiedPort> ports;
  if (!access_.AcquireForCommand()) {
    ports_ = ports;
    return;
  }
  std::array<uint8_t, kMaxBridgePorts> flags{};
  int portCount = std::min<int>(ReadPortCount(), kMaxBridgePorts);
  bool any = true;
  if (onlyPort > 0 && onlyPort <= kMaxBridgePorts) {
    flags[static_cast<size_t>(onlyPort - 1)] = 1;
    portCount = onlyPort;
  } else {
    any = access_.IsConnect(flags.data(), portCount) > 0;
  }
  if (any) {
    ScanBridgePorts(
        access_, flags, portCount, {},
        [&](const ScannedPort& scanned) {
          IdentifiedPort port;
          port.port = scanned.port;
          port.name = device::PortName(scanned.port);
          port.device = device::PortDevicePath(scanned.port);
          port.result = scanned.result;
          port.id = scanned.id;
          port.model = scanned.model;
          ports.push_back(port);
          if (scanned.IsOurs() && scanned.read && scanned.tableResult == KVAQ50_OK) list_.Append(EntryFromScan(scanned));
        },
        false);
  }
  access_.lock().Release();
  ports_ = ports;
}

int Session::PortOf(uint32_t id) const {
  if (!ports_) return 0;
  for (const IdentifiedPort& port : *ports_) {
    if (port.result == KVAQ50_OK && port.id == id) return port.port;
  }
  return 0;
}

bool Session::NoteBusyLogger(uint32_t id) {
  QStringList held;
  for (const IdentifiedPort& port : Ports()) {
    if (port.result != KVAQ50_ERR_PORT_BUSY) continue;
    const QString holder = PortHolderText(port.device);
    held << (holder.isEmpty() ? port.name : QStringLiteral("%1 (held by %2)").arg(port.name, holder));
  }
  if (held.isEmpty()) return false;
  if (held.size() == 1) {
    PrintLoggerNote(id, QStringLiteral("busy: its port %1 is in use; try again when it is free").arg(held.front()));
  } else {
    PrintLoggerNote(id, QStringLiteral("busy or not connected: the ports %1 are in use; try again when they are free")
                            .arg(held.join(QStringLiteral(", "))));
  }
  return true;
}

const std::vector<IdentifiedPort>& Session::Ports() {
  if (!ports_) ports_ = IdentifyPorts(access_);
  return *ports_;
}

bool Session::NoteBusyPorts() {
  bool any = false;
  for (const IdentifiedPort& port : Ports()) {
    if (port.result != KVAQ50_ERR_PORT_BUSY) continue;
    PrintError(QStringLiteral("%1: %2; close it and try again").arg(port.name, device::ResultCodeText(port.result)));
    any = true;
  }
  return any;
}

QString Session::ConnectedText() const {
  QStringList connected;
  for (const DeviceEntry& entry : list_) connected << device::LoggerIdText(entry.serial);
  return connected.isEmpty() ? QStringLiteral("no logger is connected")
                             : QStringLiteral("connected: ") + connected.join(QStringLiteral(", "));
}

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
      for (const IdentifiedPort& p : Ports()) names << p.name;
      PrintError(QStringLiteral("%1: no logger's bridge on this port (%2)")
                     .arg(text, names.isEmpty() ? QStringLiteral("no bridge is plugged in")
                                                : QStringLiteral("bridges: ") + names.join(QStringLiteral(", "))));
      exitCode = kExitFailure;
      return std::nullopt;
    }
    if (port->result == KVAQ50_ERR_PORT_BUSY) {
      NoteBusyPorts();
      exitCode = kExitFailure;
      return std::nullopt;
    }
    if (port->result != KVAQ50_OK) {
      PrintError(QStringLiteral("%1: %2 (%3)").arg(port->name, device::ResultCodeText(port->result)).arg(port->result));
      exitCode = kExitFailure;
      return std::nullopt;
    }
    if (const std::optional<size_t> index = list_.IndexOf(port->id)) return index;
    PrintError(QStringLiteral("%1: the device there (%2) is no AQ-50 that could be read")
                   .arg(port->name, device::LoggerIdText(port->id)));
    exitCode = kExitFailure;
    return std::nullopt;
  }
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
  if (id) {
    if (busyByHolder_ && NoteBusyLogger(*id)) {
      exitCode = kExitFailure;
      return std::nullopt;
    }
    PrintLoggerNote(*id, QStringLiteral("no such logger connected (%1)").arg(ConnectedText()));
    NoteBusyPorts();
    exitCode = kExitFailure;
    return std::nullopt;
  }
  PrintError(QStringLiteral("%1: not a logger ID (1 to 8 hexadecimal digits), a port or the name of a connected "
                            "logger (%2)")
                 .arg(text, ConnectedText()));
  exitCode = kExitUsage;
  return std::nullopt;
}

std::optional<std::vector<size_t>> Session::Choose(const std::vector<std::string>& ids, bool all, int& exitCode) {
  std::vector<size_t> chosen;
  if (all || ids.empty()) {
    if (list_.empty()) {
      // A logger whose port another program holds cannot answer the search.
      if (!NoteBusyPorts()) PrintError(QStringLiteral("no logger connected"));
      exitCode = kExitFailure;
      return std::nullopt;
    }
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
    if (std::find(chosen.begin(), chosen.end(), *index) == chosen.end()) chosen.push_back(*index);
  }
  if (failed) {
    exitCode = kExitFailure;
    return std::nullopt;
  }
  return chosen;
}

}  // namespace aq50::cli
