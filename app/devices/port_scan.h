// The identification scan of the bridge ports: which logger sits behind each
// port that the link library's IsConnect flagged, and, for a logger of ours
// the caller wants read, its settings table, the result of its CH2/CH3
// correction history read and its battery. The device detection keeps its
// list with it; aq50ctl's list command prints it.
//
// The calls go through the access layer with its retries, with short pauses
// between them that keep events flowing. The caller holds the device lock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "KvAq50Com.h"
#include "device_access.h"
#include "device_entry.h"

namespace aq50 {

// Port numbers a bridge scan can look at: the size of IsConnect's flag list.
inline constexpr int kMaxBridgePorts = 256;

// One flagged port as the scan found it.
struct ScannedPort {
  int port = 0;                  // the COM number
  int32_t result = KVAQ50_OK;    // of the identity query; id, model and name are valid when it is 0
  uint32_t id = 0;
  uint16_t model = 0;
  std::array<char, kDeviceNameBytes + 1> name{};  // Shift_JIS, NUL padded, as the identity query filled it

  // Asked only of a logger of ours the caller wanted read.
  bool read = false;
  int32_t tableResult = KVAQ50_OK;  // the rest is valid when it is 0
  std::array<uint8_t, table::kSize> table{};
  int32_t historyResult = KVAQ50_OK;  // of the CH2/CH3 correction history read
  uint16_t batteryVoltage = kNoBatteryReading;

  // Identified as an AQ-50; another model behind the same kind of bridge is
  // not ours, and not a failure either.
  bool IsOurs() const { return result == KVAQ50_OK && model == KVAQ50_MODEL_CODE; }
};

// Scans the ports flagged 1 in portFlags (entry k: port k+1), up to
// portCount, in port order. For every logger of ours wantRead(id) decides
// whether it is read further (without it every one is). Each port's outcome
// goes to `found` as soon as it is complete, before the next port is asked.
// False when some port did not answer: its identity query or its table read
// failed. Without readExtras a read logger gets its table only, and that
// from its identity query (no table read of its own, no history read, no
// battery, no pauses between ports): what a download needs, each logger asked
// once.
bool ScanBridgePorts(device::DeviceAccess& access, std::span<const uint8_t> portFlags, int portCount,
                     const std::function<bool(uint32_t id)>& wantRead,
                     const std::function<void(const ScannedPort&)>& found, bool readExtras = true);

}  // namespace aq50
