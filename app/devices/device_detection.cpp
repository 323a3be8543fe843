#include "device_detection.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <optional>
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

// What the link calls of a poll or a search found, handed from the device
// work to the detection's thread.
struct DeviceDetection::ScanOutcome {
  std::array<uint8_t, kMaxBridgePorts> flags{};
  int32_t bridges = 0;
  bool scanned = false;
  BridgeScan scan;
};

void DeviceDetection::StartUp(std::function<void()> finished) {
  portCount_ = ReadPortCount();
  tickCounter_ = 0;
  SearchDevices(false, std::move(finished));
}

void DeviceDetection::BeginWork() {
  ++underWay_;
  if (underWay_ == 1 && hooks_.scanStateChanged) hooks_.scanStateChanged();
}

void DeviceDetection::EndWork() {
  --underWay_;
  if (underWay_ == 0 && hooks_.scanStateChanged) hooks_.scanStateChanged();
}

void DeviceDetection::CountTick() {
  // The port count is re-read on every second poll from the third on.
  if (tickCounter_ > 1) {
    portCount_ = ReadPortCount();
    tickCounter_ = 0;
  }
  ++tickCounter_;
}

bool DeviceDetection::PollTick(std::function<void()> finished) {
  // A skipped tick leaves the timer running.
  if (!pollingEnabled_ || access_.IsBusy()) return false;
  if (hooks_.stopPollTimer) hooks_.stopPollTimer();
  CountTick();

  auto outcome = std::make_shared<ScanOutcome>();
  outcome->flags = portFlags_;
  std::vector<uint32_t> listed;
  for (const DeviceEntry& entry : list_) listed.push_back(entry.serial);
  device::DeviceAccess* access = &access_;
  const int portCount = portCount_;
  const int32_t last = lastBridgeCount_;
  // A poll with an unchanged number of bridge ports costs one IsConnect; a
  // changed number scans, and a listed logger is not read again (its cached
  // state stays).
  auto work = [access, outcome, portCount, last, listed = std::move(listed)] {
    ScanOutcome& out = *outcome;
    out.bridges = access->IsConnect(out.flags.data(), portCount);
    if (out.bridges <= 0 || out.bridges == last) return;
    out.scanned = true;
    out.scan = ScanBridgePorts(*access, out.flags, portCount, [&listed](uint32_t serial) {
      return std::find(listed.begin(), listed.end(), serial) == listed.end();
    });
  };
  BeginWork();
  const bool started = access_.RunIfIdle(std::move(work), &guard_, [this, outcome, finished = std::move(finished)] {
    ApplyPoll(*outcome);
    EndPoll();
    if (finished) finished();
  });
  if (!started) {
    EndWork();
    if (hooks_.armPollTimer) hooks_.armPollTimer();
  }
  return started;
}

void DeviceDetection::ApplyPoll(const ScanOutcome& out) {
  portFlags_ = out.flags;
  if (out.bridges <= 0) {
    WriteConnectionCount(0);
    list_.Clear();
  } else {
    if (!out.scanned) return;
    WriteConnectionCount(out.bridges);
    std::vector<uint32_t> seen;
    for (const ScannedPort& port : out.scan.ports) TakeScanned(port, seen);
    RemoveUnseen(seen);
    // A failed scan leaves the last count alone, so the next poll scans
    // again; the control is not rebuilt meanwhile.
    if (!out.scan.allAnswered) return;
  }
  lastBridgeCount_ = out.bridges;
  ListChanged();
}

void DeviceDetection::EndPoll() {
  // The launcher that started this program waits for this to show the window.
  if (completedPolls_ == 0 && hooks_.resetLaunchEvent) hooks_.resetLaunchEvent();
  ++completedPolls_;
  EndWork();
  if (hooks_.armPollTimer) hooks_.armPollTimer();
}

void DeviceDetection::SearchDevices(bool showMessages, std::function<void()> finished) {
  auto outcome = std::make_shared<ScanOutcome>();
  outcome->flags = portFlags_;
  device::DeviceAccess* access = &access_;
  const int portCount = portCount_;
  // Every connected logger is read afresh: the list starts empty.
  auto work = [access, outcome, portCount] {
    ScanOutcome& out = *outcome;
    out.bridges = access->IsConnect(out.flags.data(), portCount);
    if (out.bridges <= 0) return;
    out.scanned = true;
    out.scan = ScanBridgePorts(*access, out.flags, portCount, {});
  };
  BeginWork();
  // A search that cannot start within 1000 ms is dropped; with messages the
  // busy message says so, and the list is left as it was.
  access_.RunCommand(
      std::move(work), &guard_,
      [this, outcome, showMessages, finished = std::move(finished)](bool ran) {
        if (ran) {
          ApplySearch(*outcome, showMessages);
        } else {
          ++completedSearches_;
          EndWork();
        }
        if (finished) finished();
      },
      !showMessages);
}

void DeviceDetection::ApplySearch(const ScanOutcome& out, bool showMessages) {
  list_.Clear();
  observer_.ClearDeviceProperties();
  portFlags_ = out.flags;
  std::optional<Notice> notice;
  MessageIcon icon = MessageIcon::Information;
  if (out.bridges > 0) {
    std::vector<uint32_t> seen;
    for (const ScannedPort& port : out.scan.ports) TakeScanned(port, seen);
    observer_.FillDeviceList();
    if (list_.size() == 1) ShowSingleLogger();
    if (!out.scan.allAnswered) {
      notice = Notice(kTextCommunicationFailed);
      icon = MessageIcon::Warning;
    }
  }
  ++completedSearches_;
  EndWork();
  if (out.bridges > 0) {
    if (notice && showMessages) access_.ui().ShowMessage(*notice, icon, MessageButtons::Ok);
    return;
  }
  if (showMessages) {
    access_.ui().ShowMessage(Notice(kTextNoLoggerConnected), MessageIcon::Information, MessageButtons::Ok);
  }
  observer_.FillDeviceList();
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
