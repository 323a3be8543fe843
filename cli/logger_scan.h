// The identification pass of `aq50ctl list`. The device list keeps no port
// numbers (the link library holds them in its own table), so the list command
// runs the core's scan of the bridge ports itself, reading every AQ-50 it
// finds, and asks each one on top for the records it holds: a user of a
// command line sees the port, identity, settings table, battery and records.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "device_access.h"
#include "port_scan.h"

namespace aq50::cli {

struct ListedPort {
  ScannedPort scan;
  std::optional<int32_t> heldRecords;  // an AQ-50's answer to the record count query
};

// Every port on which the link library finds a bridge, in port order; empty
// when there is none. The caller holds the device lock.
std::vector<ListedPort> ScanPorts(device::DeviceAccess& access);

// A bridge port and what answers on it, found with the identity query only.
struct IdentifiedPort {
  int port = 0;
  QString name;    // "COM3" or "/dev/ttyUSB0" (device::PortName)
  QString device;  // the device path, empty when unknown
  int32_t result = KVAQ50_OK;  // of the identity query
  uint32_t id = 0;
  uint16_t model = 0;
};

// Every bridge port with the identity of what answers on it, in port order.
// Takes the device lock itself; empty when it cannot.
std::vector<IdentifiedPort> IdentifyPorts(device::DeviceAccess& access);

// The port named by text: "COM3" (any case), a device path, or a link to one.
// nullptr when none of the ports is meant.
const IdentifiedPort* FindPort(const std::vector<IdentifiedPort>& ports, const QString& text);

// True for a text that names a port rather than a logger: "COM<n>" or a path.
bool LooksLikePort(const QString& text);

}  // namespace aq50::cli
