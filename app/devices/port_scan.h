// The identification scan of the bridge ports: which logger sits behind each
// port that the link library's IsConnect flagged, and, for a logger of ours
// the caller wants read, its settings table, the result of its CH2/CH3
// correction history read and its battery. The device detection keeps its
// list with it.
//
// The ports are identified at once, a thread each: the link library lets one
// port open at a time process-wide, but only for the moment of the open, so
// the exchanges of different ports run side by side and sixteen loggers take
// hardly longer than one. Each port's calls keep their order and their
// pauses; the outcomes come back in port order. The calls go through the
// access layer with its retries; the caller runs the scan as device work
// (the device worker, or the calling thread without one).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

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
  // The port answered: its identity query, and the table read when one was
  // made.
  bool Answered() const { return result == KVAQ50_OK && (!read || tableResult == KVAQ50_OK); }
};

// What a scan found: every flagged port in port order.
struct BridgeScan {
  std::vector<ScannedPort> ports;
  // False when some port did not answer (its identity query or its table
  // read failed).
  bool allAnswered = true;
};

// Scans the ports flagged 1 in portFlags (entry k: port k+1), up to
// portCount, each on a thread of its own. For every logger of ours
// wantRead(id) decides whether it is read further (without it every one is);
// it is called from the ports' threads, possibly at once, so it may only read
// what nothing changes meanwhile.
BridgeScan ScanBridgePorts(device::DeviceAccess& access, std::span<const uint8_t> portFlags, int portCount,
                           const std::function<bool(uint32_t id)>& wantRead);

// Runs work(i) for every i below count, each on a thread of its own, and
// returns when all have returned: how the ports of a search are looked at
// side by side.
void RunSideBySide(size_t count, const std::function<void(size_t index)>& work);

}  // namespace aq50
