#include "device_detection.h"

#include <QFile>
#include <algorithm>
#include <vector>

#include "KvAq50Com.h"
#include "download_prefs.h"
#include "port_registry.h"
#include "port_scan.h"
#include "string_table.h"
#include "text_ids.h"
#include "folders.h"

namespace aq50 {
namespace {

constexpr char kConnectionCountFileName[] = "_tmp_cnct";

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

DeviceEntry EntryFromScan(const ScannedPort& scanned) {
  DeviceEntry entry = DeviceEntry::Zero();
  entry.serial = scanned.id;
  entry.SetDeviceName(QByteArrayView(scanned.name.data(), static_cast<qsizetype>(kDeviceNameBytes)));
  // Finding a logger makes no folder: the download makes it when it writes
  // there.
  entry.SetSaveFolder(DownloadPrefs::saveFolder(device::LoggerIdText(scanned.id), DefaultDataFolderPath()));
  entry.LoadTable(scanned.table);
  // Only the result matters: it decides whether the pane shows the CH2 and
  // CH3 correction rows.
  entry.ch23CorrectionState = scanned.historyResult;
  entry.batteryVoltage = scanned.batteryVoltage;
  return entry;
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
  if (hooks_.scanStateChanged) hooks_.scanStateChanged();
  if (hooks_.stopPollTimer) hooks_.stopPollTimer();
  PollDevices();
  EndPoll();
  return true;
}

void DeviceDetection::CountTick() {
  // The port count is re-read on every second poll from the third on.
  if (tickCounter_ > 1) {
    portCount_ = ReadPortCount();
    tickCounter_ = 0;
  }
  ++tickCounter_;
}

void DeviceDetection::EndPoll() {
  // The launcher that started this program waits for this to show the window.
  if (completedPolls_ == 0 && hooks_.resetLaunchEvent) hooks_.resetLaunchEvent();
  ++completedPolls_;
  device::DeviceLock& lock = access_.lock();
  lock.ClearScanInProgress();
  lock.Release();
  if (hooks_.scanStateChanged) hooks_.scanStateChanged();
  if (hooks_.armPollTimer) hooks_.armPollTimer();
}

namespace {

// What the poll's link calls found, handed from the worker to this thread.
struct PollOutcome {
  std::array<uint8_t, kMaxBridgePorts> flags{};
  int32_t bridges = 0;
  bool scanned = false;
  bool allAnswered = true;
  std::vector<ScannedPort> ports;
};

}  // namespace

bool DeviceDetection::PollTickOnWorker(QObject* receiver, std::function<void()> finished) {
  device::DeviceLock& lock = access_.lock();
  if (!pollingEnabled_ || lock.IsHeld()) return false;
  if (!lock.TryAcquire(0)) return false;
  lock.SetScanInProgress();
  if (hooks_.scanStateChanged) hooks_.scanStateChanged();
  if (hooks_.stopPollTimer) hooks_.stopPollTimer();
  CountTick();

  auto outcome = std::make_shared<PollOutcome>();
  outcome->flags = portFlags_;
  std::vector<uint32_t> listed;
  for (const DeviceEntry& entry : list_) listed.push_back(entry.serial);
  device::DeviceAccess* access = &access_;
  const int portCount = portCount_;
  const int32_t last = lastBridgeCount_;
  // The worker asks and scans exactly as PollDevices does, in the same order
  // on the wire; the list itself changes on this thread only.
  auto job = [access, outcome, portCount, last, listed = std::move(listed)] {
    PollOutcome& out = *outcome;
    out.bridges = access->IsConnect(out.flags.data(), portCount);
    if (out.bridges > 0 && out.bridges != last) {
      out.scanned = true;
      out.allAnswered = ScanBridgePorts(
          *access, out.flags, portCount,
          [&listed](uint32_t serial) { return std::find(listed.begin(), listed.end(), serial) == listed.end(); },
          [&out](const ScannedPort& port) { out.ports.push_back(port); });
    }
    return out.bridges;
  };
  // The lock is released before this runs; the scan flag keeps every other
  // acquisition out until the outcome is in the list.
  auto apply = [this, outcome, finished = std::move(finished)](int32_t) {
    const PollOutcome& out = *outcome;
    portFlags_ = out.flags;
    bool changed = false;
    if (out.bridges <= 0) {
      WriteConnectionCount(0);
      list_.Clear();
      changed = true;
    } else if (out.scanned) {
      WriteConnectionCount(out.bridges);
      std::vector<uint32_t> seen;
      for (const ScannedPort& port : out.ports) TakeScanned(port, seen);
      RemoveUnseen(seen);
      // A failed scan leaves the last count alone, so the next poll scans
      // again; the control is not rebuilt meanwhile.
      changed = out.allAnswered;
    }
    if (changed) {
      lastBridgeCount_ = out.bridges;
      ListChanged();
    }
    EndPoll();
    if (finished) finished();
  };
  access_.RunHoldingLock(std::move(job), receiver, std::move(apply));
  return true;
}

void DeviceDetection::PollDevices() {
  CountTick();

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
  std::vector<uint32_t> seen;
  const bool allAnswered = ScanBridgePorts(
      access_, portFlags_, portCount_,
      // A listed logger is not read again: its cached state stays.
      [this](uint32_t serial) { return list_.Find(serial) == nullptr; },
      [&](const ScannedPort& scanned) { TakeScanned(scanned, seen); });
  RemoveUnseen(seen);
  return allAnswered;
}

void DeviceDetection::TakeScanned(const ScannedPort& scanned, std::vector<uint32_t>& seen) {
  if (!scanned.IsOurs()) return;
  seen.push_back(scanned.id);
  if (!scanned.read || scanned.tableResult != KVAQ50_OK || list_.Find(scanned.id) != nullptr) return;
  list_.Append(EntryFromScan(scanned));
}

void DeviceDetection::RemoveUnseen(const std::vector<uint32_t>& seen) {
  // Loggers not seen in this scan are gone, also those whose identity query
  // failed just now.
  for (size_t i = list_.size(); i-- > 0;) {
    if (std::find(seen.begin(), seen.end(), list_[i].serial) == seen.end()) list_.RemoveAt(i);
  }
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
      access_.ui().ShowMessage(Notice(kTextCommunicationFailed), MessageIcon::Warning, MessageButtons::Ok);
    }
    return;
  }
  lock.Release();
  if (showMessages) {
    access_.ui().ShowMessage(Notice(kTextNoLoggerConnected), MessageIcon::Information, MessageButtons::Ok);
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
