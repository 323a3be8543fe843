// The identification pass of `aq50ctl list`. The device list keeps no port
// numbers (the link library holds them in its own table), so the list
// command makes the detection's calls itself, port by port, and keeps what a
// user of a command line wants to see: the port, identity, settings table,
// battery and the records held. The calls go through the device access layer
// with its lock and retries, like the core's own scan.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "device_access.h"
#include "device_entry.h"

namespace aq50::cli {

struct ScannedPort {
  int port = 0;
  int32_t result = 0;  // identification result; the rest is valid when 0
  uint32_t id = 0;
  uint16_t model = 0;
  QByteArray name;     // Shift_JIS, up to its first NUL
  std::optional<std::array<uint8_t, table::kSize>> table;
  int32_t tableResult = 0;
  uint16_t batteryVoltage = kNoBatteryReading;
  std::optional<int32_t> heldRecords;
};

// Every port on which the link library finds a bridge, in port order; empty
// when there is none. The caller holds the device lock.
std::vector<ScannedPort> ScanPorts(device::DeviceAccess& access);

}  // namespace aq50::cli
