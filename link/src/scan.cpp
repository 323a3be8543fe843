// The port scan and the identification of a logger on a port.
#include <algorithm>
#include <array>
#include <cstdio>

#include "KvAq50Com.h"
#include "exchange.h"
#include "le_bytes.h"
#include "link_table.h"
#include "result_codes.h"
#include "settings_table.h"

namespace aq50::link {
namespace {

constexpr int32_t kMaxScanLength = transport::kMaxPorts;
// The bridge reports a ready logger with this bit of its status byte.
constexpr uint8_t kBridgeReadyBit = 0x08;

int32_t ScanPorts(uint8_t* list, int32_t length) {
  if (list == nullptr || length < 0 || length > kMaxScanLength) return kErrArgument;
  std::fill(list, list + length, uint8_t{0});

  const transport::BridgeIds ids = transport::ConfiguredBridgeIds();
  char vidPid[16] = {};
  std::snprintf(vidPid, sizeof vidPid, "%04x-%04x", static_cast<unsigned>(ids.vendor),
                static_cast<unsigned>(ids.product));
  std::array<uint8_t, transport::kMaxPorts> bridgePorts{};
  if (transport::CheckPort(vidPid, bridgePorts.data()) != transport::kOk) return 0;

  int32_t found = 0;
  for (int32_t k = 0; k < length; ++k) {
    if (bridgePorts[static_cast<size_t>(k)] == 0) continue;
    OpenedPort opened;
    const int32_t rc = opened.OpenPortNumber(k + 1);
    // A port another program holds counts as a logger: it is one of ours, just in use.
    if (rc == kOk || rc == kErrPortBusy) {
      list[k] = 1;
      ++found;
    }
  }
  return found;
}

// The logger name: first half then second half, zero after its end.
void CopyMachineName(std::span<const uint8_t, table::kSize> table, char* name) {
  std::array<uint8_t, table::kDeviceNameSize> bytes{};
  const LeReader in(table);
  in.Bytes(table::kNameFirstHalf, std::span<uint8_t>(bytes).first(table::kNameHalfSize));
  in.Bytes(table::kNameSecondHalf, std::span<uint8_t>(bytes).subspan(table::kNameHalfSize));
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  std::fill(end, bytes.end(), uint8_t{0});
  for (size_t i = 0; i < bytes.size(); ++i) name[i] = static_cast<char>(bytes[i]);
}

// tableOut: where the settings table read for the identity goes as well, or null.
int32_t Identify(int32_t port, uint32_t* id, uint16_t* modelCode, char* name, uint8_t* tableOut) {
  if (id == nullptr || modelCode == nullptr || name == nullptr) return kErrArgument;
  OpenedPort opened;
  if (const int32_t rc = opened.OpenPortNumber(port); rc != kOk) return rc;

  uint8_t bridgeStatus = 0;
  if (transport::ReadBridgeStatus(opened.handle(), &bridgeStatus) != transport::kOk) return kErrBridgeStatus;
  if ((bridgeStatus & kBridgeReadyBit) == 0) return kErrNotReady;

  std::array<uint8_t, table::kSize> table{};
  if (const int32_t rc = ReadSettingsTable(opened, table); rc != kOk) return rc;
  opened.Close();

  const LeReader in(table);
  const uint32_t loggerId = in.U32(table::kLoggerId);
  LinkEntry* entry = FindOrAddEntry(loggerId);
  if (entry == nullptr) return kErrNoEntry;
  entry->port.store(port);
  // A new identification may be a different logger state: the record count is asked again.
  entry->heldRecords.store(kHeldRecordsUnknown);

  *id = loggerId;
  *modelCode = in.U16(table::kModel);
  CopyMachineName(table, name);
  if (tableOut != nullptr) in.Bytes(0, std::span<uint8_t>(tableOut, table::kSize));
  return kOk;
}

}  // namespace
}  // namespace aq50::link

int32_t KvAq50Com_IsConnect(uint8_t* list, int32_t length) { return aq50::link::ScanPorts(list, length); }

int32_t KvAq50Com_GetConctMachInfo(int32_t port, uint32_t* id, uint16_t* modelCode, char* name) {
  return aq50::link::Identify(port, id, modelCode, name, nullptr);
}

int32_t KvAq50Com_GetConctMachInfoTbl(int32_t port, uint32_t* id, uint16_t* modelCode, char* name,
                                      uint8_t* table192) {
  if (table192 == nullptr) return aq50::link::kErrArgument;
  return aq50::link::Identify(port, id, modelCode, name, table192);
}
