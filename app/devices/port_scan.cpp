#include "port_scan.h"

#include <algorithm>

namespace aq50 {
namespace {

// Pause between the calls of an identification, keeping events flowing.
constexpr int kScanPauseMs = 20;
// The correction history block the CH2/CH3 read fills.
constexpr size_t kHistoryBlockBytes = 80;

}  // namespace

bool ScanBridgePorts(device::DeviceAccess& access, std::span<const uint8_t> portFlags, int portCount,
                     const std::function<bool(uint32_t id)>& wantRead,
                     const std::function<void(const ScannedPort&)>& found, bool readExtras) {
  bool allAnswered = true;
  const int lastPort = std::min(portCount, static_cast<int>(portFlags.size()));
  if (!readExtras) {
    // A download's scan: the identity query brings the table along, and with
    // no poll beside it there is nothing to pause for.
    for (int port = 1; port <= lastPort; ++port) {
      if (portFlags[static_cast<size_t>(port - 1)] != 1) continue;
      ScannedPort scanned;
      scanned.port = port;
      scanned.result =
          access.GetConctMachInfoTbl(port, &scanned.id, &scanned.model, scanned.name.data(), scanned.table.data());
      if (scanned.result != KVAQ50_OK) allAnswered = false;
      scanned.read = scanned.IsOurs() && (!wantRead || wantRead(scanned.id));
      if (!scanned.read) scanned.table.fill(0);
      found(scanned);
    }
    return allAnswered;
  }
  for (int port = 1; port <= lastPort; ++port) {
    if (portFlags[static_cast<size_t>(port - 1)] != 1) continue;
    access.Pause(1);
    access.Pause(kScanPauseMs);

    ScannedPort scanned;
    scanned.port = port;
    scanned.result = access.GetConctMachInfo(port, &scanned.id, &scanned.model, scanned.name.data());
    if (scanned.result != KVAQ50_OK) {
      allAnswered = false;
      access.Pause(kScanPauseMs);
      found(scanned);
      continue;
    }
    if (!scanned.IsOurs() || (wantRead && !wantRead(scanned.id))) {
      found(scanned);
      continue;
    }

    scanned.read = true;
    access.Pause(kScanPauseMs);
    scanned.tableResult = access.GetRecTbl(scanned.id, scanned.table.data());
    if (scanned.tableResult != KVAQ50_OK) {
      allAnswered = false;
      access.Pause(kScanPauseMs);
      found(scanned);
      continue;
    }
    std::array<uint8_t, kHistoryBlockBytes> history{};
    scanned.historyResult = access.GetHistoryCh2Ch3(scanned.id, history.data());
    access.Pause(kScanPauseMs);

    uint16_t voltage = 0;
    uint16_t second = 0;
    if (access.GetBattery(scanned.id, &voltage, &second) == KVAQ50_OK) scanned.batteryVoltage = voltage;
    found(scanned);
  }
  access.Pause(kScanPauseMs);
  return allAnswered;
}

}  // namespace aq50
