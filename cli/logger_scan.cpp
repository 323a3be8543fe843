#include "logger_scan.h"

#include <algorithm>
#include <array>

#include "KvAq50Com.h"
#include "device_detection.h"

namespace aq50::cli {

std::vector<ListedPort> ScanPorts(device::DeviceAccess& access) {
  std::array<uint8_t, kMaxBridgePorts> flags{};
  const int32_t portCount = std::min<int32_t>(ReadPortCount(), kMaxBridgePorts);
  std::vector<ListedPort> found;
  if (access.IsConnect(flags.data(), portCount) <= 0) return found;

  ScanBridgePorts(access, flags, portCount, {}, [&](const ScannedPort& scanned) {
    ListedPort listed{scanned, std::nullopt};
    uint16_t held = 0;
    if (scanned.IsOurs() && access.GetRecNum(scanned.id, &held) == KVAQ50_OK) listed.heldRecords = held;
    found.push_back(listed);
  });
  return found;
}

}  // namespace aq50::cli
