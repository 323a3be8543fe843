// The identification pass of `aq50ctl list`. The device list keeps no port
// numbers (the link library holds them in its own table), so the list command
// runs the core's scan of the bridge ports itself, reading every AQ-50 it
// finds, and asks each one on top for the records it holds: a user of a
// command line sees the port, identity, settings table, battery and records.
#pragma once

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

}  // namespace aq50::cli
