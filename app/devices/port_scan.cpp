#include "port_scan.h"

#include <algorithm>
#include <thread>

namespace aq50 {
namespace {

// Pause between the calls of an identification.
constexpr int kScanPauseMs = 20;
// The pause before a port's first call.
constexpr int kPortStartPauseMs = 1;
// The correction history block the CH2/CH3 read fills.
constexpr size_t kHistoryBlockBytes = 80;

// One port's identification, in the order the logger has always seen it:
// identity, table, correction history, battery, with their pauses.
void IdentifyPort(device::DeviceAccess& access, const std::function<bool(uint32_t id)>& wantRead,
                  ScannedPort& scanned) {
  access.Pause(kPortStartPauseMs);
  access.Pause(kScanPauseMs);

  scanned.result = access.GetConctMachInfo(scanned.port, &scanned.id, &scanned.model, scanned.name.data());
  if (scanned.result != KVAQ50_OK) {
    access.Pause(kScanPauseMs);
    return;
  }
  if (!scanned.IsOurs() || (wantRead && !wantRead(scanned.id))) return;

  scanned.read = true;
  access.Pause(kScanPauseMs);
  scanned.tableResult = access.GetRecTbl(scanned.id, scanned.table.data());
  if (scanned.tableResult != KVAQ50_OK) {
    access.Pause(kScanPauseMs);
    return;
  }
  std::array<uint8_t, kHistoryBlockBytes> history{};
  scanned.historyResult = access.GetHistoryCh2Ch3(scanned.id, history.data());
  access.Pause(kScanPauseMs);

  uint16_t voltage = 0;
  uint16_t second = 0;
  if (access.GetBattery(scanned.id, &voltage, &second) == KVAQ50_OK) scanned.batteryVoltage = voltage;
}

}  // namespace

void RunSideBySide(size_t count, const std::function<void(size_t index)>& work) {
  // One needs no thread of its own.
  if (count == 1) {
    work(0);
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (size_t i = 0; i < count; ++i) threads.emplace_back([&work, i] { work(i); });
  for (std::thread& thread : threads) thread.join();
}

BridgeScan ScanBridgePorts(device::DeviceAccess& access, std::span<const uint8_t> portFlags, int portCount,
                           const std::function<bool(uint32_t id)>& wantRead) {
  BridgeScan scan;
  const int lastPort = std::min(portCount, static_cast<int>(portFlags.size()));
  for (int port = 1; port <= lastPort; ++port) {
    if (portFlags[static_cast<size_t>(port - 1)] != 1) continue;
    ScannedPort scanned;
    scanned.port = port;
    scan.ports.push_back(scanned);
  }
  RunSideBySide(scan.ports.size(), [&](size_t i) { IdentifyPort(access, wantRead, scan.ports[i]); });
  for (const ScannedPort& scanned : scan.ports) scan.allAnswered = scan.allAnswered && scanned.Answered();
  access.Pause(kScanPauseMs);
  return scan;
}

}  // namespace aq50
