#include "device_detection.h"

#include <QFile>
#include <algorithm>
#include <vector>

#include "KvAq50Com.h"
#include "download_prefs.h"
#include "port_registry.h"
#include "string_table.h"
#include "utilities.h"

namespace aq50 {
namespace {

constexpr char kConnectionCountFileName[] = "_tmp_cnct";

constexpr int kTextCommunicationFailed = 2060;
constexpr int kTextNoLoggerConnected = 2137;

// Pause between the calls of an identification, keeping events flowing.
constexpr int kScanPauseMs = 20;
// A full search waits this long for another communication to finish.
constexpr int kSearchLockWaitMs = 1000;

}  // namespace

int ReadPortCount() { return std::max(device::HighestBridgePort(), kMinPortCount); }

QString ConnectionCountFilePath() {
  return DefaultDataFolder() + QLatin1Char('/') + QLatin1String(kConnectionCountFileName);
}

void WriteConnectionCount(int count) {
  QFile file(ConnectionCountFilePath());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(QByteArray::number(std::max(count, 0)) + '\n');
}

DeviceDetection::DeviceDetection(DeviceList& list, device::DeviceAccess& access, SelectionModel& selection,
                                 DeviceListObserver& observer)
    : list_(list), access_(access), selection_(selection), observer_(observer) {}

void DeviceDetection::StartUp() {
  portCount_ = ReadPortCount();
  tickCounter_ = 0;
  SearchDevices(false);
}

bool DeviceDetection::PollTick() {
  device::DeviceLock& lock = access_.lock();
  if (!pollingEnabled_ || lock.IsHeld()) return false;
  if (!lock.TryAcquire(0)) return false;
  lock.SetScanInProgress();
  if (hooks_.stopPollTimer) hooks_.stopPollTimer();
  PollDevices();
  // The launcher that started this program waits for this to show the window.
  if (completedPolls_ == 0 && hooks_.resetLaunchEvent) hooks_.resetLaunchEvent();
  ++completedPolls_;
  lock.ClearScanInProgress();
  lock.Release();
  if (hooks_.armPollTimer) hooks_.armPollTimer();
  return true;
}

void DeviceDetection::PollDevices() {
  // The port count is re-read on every second poll from the third on.
  if (tickCounter_ > 1) {
    portCount_ = ReadPortCount();
    tickCounter_ = 0;
  }
  ++tickCounter_;

  const int32_t bridges = access_.IsConnect(portFlags_.data(), portCount_);
  if (bridges <= 0) {
    WriteConnectionCount(0);
    list_.Clear();
  } else {
    if (bridges == lastBridgeCount_) return;
    WriteConnectionCount(bridges);
    // A failed scan leaves the last count alone, so the next poll scans again;
    // the control is not rebuilt meanwhile.
    if (!ScanPorts()) return;
  }
  lastBridgeCount_ = bridges;
  ListChanged();
}

bool DeviceDetection::ScanPorts() {
  bool allAnswered = true;
  std::vector<uint32_t> seen;
  for (int port = 1; port <= portCount_; ++port) {
    if (portFlags_[static_cast<size_t>(port - 1)] != 1) continue;
    access_.Pause(1);

    DeviceEntry entry = DeviceEntry::Zero();
    entry.batteryVoltage = kNoBatteryReading;
    access_.Pause(kScanPauseMs);

    uint32_t serial = 0;
    uint16_t model = 0;
    char name[kDeviceNameBytes + 1] = {};
    if (access_.GetConctMachInfo(port, &serial, &model, name) != KVAQ50_OK) {
      allAnswered = false;
      access_.Pause(kScanPauseMs);
      continue;
    }
    // Another model behind the same bridge is not ours, and not a failure.
    if (model != KVAQ50_MODEL_CODE) continue;

    seen.push_back(serial);
    if (list_.Find(serial) != nullptr) continue;  // listed: its cached state stays

    entry.serial = serial;
    entry.SetDeviceName(QByteArrayView(name, static_cast<qsizetype>(kDeviceNameBytes)));
    const QString idText = device::LoggerIdText(serial);
    entry.SetSaveFolder(DownloadPrefs::saveFolder(idText, DefaultDataFolder()));
    access_.Pause(kScanPauseMs);

    std::array<uint8_t, table::kSize> table{};
    if (access_.GetRecTbl(serial, table.data()) != KVAQ50_OK) {
      allAnswered = false;
      access_.Pause(kScanPauseMs);
      continue;
    }
    entry.LoadTable(table);

    // Only the result matters: it decides whether the pane shows the CH2 and
    // CH3 correction rows.
    std::array<uint8_t, 80> history{};
    entry.ch23CorrectionState = access_.GetHistoryCh2Ch3(serial, history.data());
    access_.Pause(kScanPauseMs);

    uint16_t voltage = 0;
    uint16_t second = 0;
    if (access_.GetBattery(serial, &voltage, &second) == KVAQ50_OK) entry.batteryVoltage = voltage;

    list_.Append(entry);
  }

  // Loggers not seen in this scan are gone, also those whose identity query
  // failed just now.
  for (size_t i = list_.size(); i-- > 0;) {
    if (std::find(seen.begin(), seen.end(), list_[i].serial) == seen.end()) list_.RemoveAt(i);
  }
  access_.Pause(kScanPauseMs);
  return allAnswered;
}

void DeviceDetection::SearchDevices(bool showMessages) {
  device::DeviceLock& lock = access_.lock();
  if (!lock.TryAcquire(kSearchLockWaitMs)) {
    if (showMessages) access_.ShowBusyMessage();
    return;
  }
  list_.Clear();
  observer_.ClearDeviceProperties();

  const int32_t bridges = access_.IsConnect(portFlags_.data(), portCount_);
  if (bridges > 0) {
    const bool allAnswered = ScanPorts();
    lock.Release();
    observer_.FillDeviceList();
    if (list_.size() == 1) ShowSingleLogger();
    if (!allAnswered && showMessages) {
      access_.ui().ShowMessage(res::Text(kTextCommunicationFailed), MessageIcon::Warning, MessageButtons::Ok);
    }
    return;
  }
  lock.Release();
  if (showMessages) {
    access_.ui().ShowMessage(res::Text(kTextNoLoggerConnected), MessageIcon::Information, MessageButtons::Ok);
  }
  observer_.FillDeviceList();
}

Selection DeviceDetection::QuerySelection(bool autoSelect) {
  return SelectionQuery(list_, selection_, autoSelect, [this](int index) { observer_.PostRedrawProperty(index); });
}

void DeviceDetection::HandleRedrawProperty(int index) {
  observer_.FillDeviceList();
  observer_.ShowDeviceProperties(index);
  selection_.SelectItem(index);
}

void DeviceDetection::ListChanged() {
  observer_.FillDeviceList();
  if (list_.size() == 1) {
    ShowSingleLogger();
  } else {
    observer_.ClearDeviceProperties();
  }
}

void DeviceDetection::ShowSingleLogger() {
  selection_.SelectItem(0);
  observer_.ShowDeviceProperties(0);
}

}  // namespace aq50
