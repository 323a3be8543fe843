/*
 * Walks the USB bridge ports in two ways and finds the port a user typed. The full scan runs under
 * the caller's lock and adds each logger's record count; the identity pass takes and releases the
 * lock itself. Both first have IsConnect flag the ports in use. The finder searches the list of
 * the identity pass and asks no logger anything.
 */
#include "logger_scan.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>

#include "port_registry.h"

#include "KvAq50Com.h"
#include "device_detection.h"

namespace aq50::cli {

std::vector<ListedPort> ScanPorts(device::DeviceAccess& access) {
  std::array<uint8_t, kMaxBridgePorts> flags{};
  // Cut to the size of the flag array, which IsConnect is given with this count.
  const int32_t portCount = std::min<int32_t>(ReadPortCount(), kMaxBridgePorts);
  std::vector<ListedPort> found;
  if (access.IsConnect(flags.data(), portCount) <= 0) return found;

  ScanBridgePorts(access, flags, portCount, {}, [&](const ScannedPort& scanned) {
    ListedPort listed{scanned, std::nullopt};
    uint16_t held = 0;
    // A failed query leaves heldRecords empty, which keeps "no answer" apart from a logger that
    // holds 0 records.
    if (scanned.IsOurs() && access.GetRecNum(scanned.id, &held) == KVAQ50_OK) listed.heldRecords = held;
    found.push_back(listed);
  });
  return found;
}

std::vector<IdentifiedPort> IdentifyPorts(device::DeviceAccess& access) {
  std::vector<IdentifiedPort> found;
  if (!access.AcquireForCommand()) return found;
  std::array<uint8_t, kMaxBridgePorts> flags{};
  const int32_t portCount = std::min<int32_t>(ReadPortCount(), kMaxBridgePorts);
  if (access.IsConnect(flags.data(), portCount) > 0) {
    for (int32_t i = 0; i < portCount; ++i) {
      if (flags[static_cast<size_t>(i)] != 1) continue;
      IdentifiedPort port;
      // Flags count from 0, ports from 1: flags[2] belongs to port 3.
      port.port = i + 1;
      port.name = device::PortName(port.port);
      port.device = device::PortDevicePath(port.port);
      std::array<char, kDeviceNameBytes + 1> name{};
      // A failed query is kept with its result code, so the port still appears in the list.
      port.result = access.GetConctMachInfo(port.port, &port.id, &port.model, name.data());
      found.push_back(port);
    }
  }
  access.lock().Release();
  return found;
}

bool LooksLikePort(const QString& text) {
  static const QRegularExpression comName(QStringLiteral("^COM[1-9][0-9]{0,2}$"),
                                          QRegularExpression::CaseInsensitiveOption);
  return text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("./")) || comName.match(text).hasMatch();
}

// The result points into ports and is valid as long as that vector is neither changed nor
// destroyed.
const IdentifiedPort* FindPort(const std::vector<IdentifiedPort>& ports, const QString& text) {
  // Empty when the path does not exist; the test below then keeps two missing paths from counting
  // as the same port.
  const QString real = QFileInfo(text).canonicalFilePath();
  for (const IdentifiedPort& port : ports) {
    if (port.name.compare(text, Qt::CaseInsensitive) == 0) return &port;
    if (!port.device.isEmpty() && (port.device == text || (!real.isEmpty() && QFileInfo(port.device).canonicalFilePath() == real))) {
      return &port;
    }
  }
  return nullptr;
}

}  // namespace aq50::cli
