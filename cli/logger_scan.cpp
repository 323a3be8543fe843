#include "logger_scan.h"

#include "KvAq50Com.h"
#include "device_detection.h"

namespace aq50::cli {
namespace {

constexpr int32_t kMaxPorts = 256;

}  // namespace

std::vector<ScannedPort> ScanPorts(device::DeviceAccess& access) {
  std::array<uint8_t, kMaxPorts> flags{};
  const int32_t portCount = std::min<int32_t>(ReadPortCount(), kMaxPorts);
  std::vector<ScannedPort> found;
  if (access.IsConnect(flags.data(), portCount) <= 0) return found;

  for (int port = 1; port <= portCount; ++port) {
    if (flags[static_cast<size_t>(port - 1)] != 1) continue;
    ScannedPort scanned;
    scanned.port = port;
    char name[kDeviceNameBytes + 1] = {};
    scanned.result = access.GetConctMachInfo(port, &scanned.id, &scanned.model, name);
    if (scanned.result != KVAQ50_OK) {
      found.push_back(scanned);
      continue;
    }
    scanned.name = QByteArray(name);
    // Another model behind the same kind of bridge: named, not read further.
    if (scanned.model == KVAQ50_MODEL_CODE) {
      std::array<uint8_t, table::kSize> table{};
      scanned.tableResult = access.GetRecTbl(scanned.id, table.data());
      if (scanned.tableResult == KVAQ50_OK) scanned.table = table;
      uint16_t voltage = 0;
      uint16_t second = 0;
      if (access.GetBattery(scanned.id, &voltage, &second) == KVAQ50_OK) scanned.batteryVoltage = voltage;
      uint16_t held = 0;
      if (access.GetRecNum(scanned.id, &held) == KVAQ50_OK) scanned.heldRecords = held;
    }
    found.push_back(scanned);
  }
  return found;
}

}  // namespace aq50::cli
