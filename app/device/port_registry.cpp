/*
 * Turns the transport layer's port flags and device paths into Qt types and plain port numbers.
 * Both port queries fill a fresh flag array through one helper and keep nothing between calls.
 */
#include "port_registry.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "aq50/serial_transport.h"

namespace aq50::device {

namespace {

// The bridge ports' flags (entry k: port k+1); false when the registry cannot be asked.
bool BridgePortFlags(std::array<uint8_t, transport::kMaxPorts>& ports) {
  const transport::BridgeIds ids = transport::ConfiguredBridgeIds();
  char vidPid[16];
  // Ids 0x1A and 0x2B give "001a-002b".
  std::snprintf(vidPid, sizeof vidPid, "%04x-%04x", static_cast<unsigned>(ids.vendor),
                static_cast<unsigned>(ids.product));
  return transport::CheckPort(vidPid, ports.data()) == transport::kOk;
}

}  // namespace

int HighestBridgePort() {
  std::array<uint8_t, transport::kMaxPorts> ports{};
  if (!BridgePortFlags(ports)) return -1;
  // Searching downwards lets the first set flag decide: with ports 2 and 5 flagged, entry 4 ends
  // the loop with 5.
  for (int port = transport::kMaxPorts; port >= 1; --port) {
    if (ports[static_cast<size_t>(port - 1)] != 0) return port;
  }
  return 0;
}

std::vector<int> BridgePortNumbers() {
  std::array<uint8_t, transport::kMaxPorts> ports{};
  std::vector<int> numbers;
  // A failed query looks like no bridges here; HighestBridgePort tells them apart with -1 and 0.
  if (!BridgePortFlags(ports)) return numbers;
  for (int port = 1; port <= transport::kMaxPorts; ++port) {
    if (ports[static_cast<size_t>(port - 1)] != 0) numbers.push_back(port);
  }
  return numbers;
}

QStringList BridgeDevicesWithoutAccess() {
  QStringList paths;
  for (const std::string& path : transport::BridgeDevicesWithoutAccess()) paths << QString::fromLocal8Bit(path);
  return paths;
}

QString PortDevicePath(int port) { return QString::fromLocal8Bit(transport::PortDevicePath(port)); }

QString PortName(int port) {
  const QString comName = QStringLiteral("COM%1").arg(port);
  // The slash in the test below demands a whole file name, so a device ending in "/MYCOM3" does
  // not pass for COM3.
  const QString device = PortDevicePath(port);
  // A virtual port's device is its COM<n> entry in the port folder.
  if (device.isEmpty() || device.endsWith(QLatin1Char('/') + comName)) return comName;
  return device;
}

}  // namespace aq50::device
