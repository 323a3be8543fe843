// How a plugged-in logger becomes a listed logger: the 2-second device poll,
// the identification scan of the bridge ports, the full search, the
// connection count file and the polling switch.
//
// Everything runs on the application's thread. The waits inside a scan keep
// events flowing, so commands and timer ticks can arrive in the middle of a
// poll: the device lock (a poll starts only if it gets the lock at once, a
// search waits up to 1 s), the scan flag (every other lock attempt fails at
// once while a poll runs) and the polling switch keep them apart.
//
// The view behind the list (the widget, or a test) is reached through
// DeviceListObserver and SelectionModel; the timer, the launcher's event and
// the arrival watcher are wired by the main window.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "device_access.h"
#include "device_list.h"
#include "port_scan.h"

namespace aq50 {

// What the device list's view does when the list changes.
class DeviceListObserver {
 public:
  virtual ~DeviceListObserver() = default;
  // Rebuilds the control's items from the list (selection and focus go).
  virtual void FillDeviceList() = 0;
  // Shows the entry at this index in the property pane.
  virtual void ShowDeviceProperties(int index) = 0;
  virtual void ClearDeviceProperties() = 0;
  // Asks the view to run HandleRedrawProperty(index) later, from its event
  // loop ("KvRecAq50_RedrawAqProperty").
  virtual void PostRedrawProperty(int index) = 0;
};

// The poll timer and the launcher's start-up event, wired by the main window.
struct DetectionHooks {
  std::function<void()> stopPollTimer;
  std::function<void()> armPollTimer;
  // Resets the launcher's "WinCtrlAQ50" event after the first completed poll.
  std::function<void()> resetLaunchEvent;
  // The scan flag was set or cleared (commands that a poll blocks follow it).
  std::function<void()> scanStateChanged;
};

// Port numbers examined when the registry cannot be asked, and at least.
inline constexpr int kMinPortCount = 32;

// How many port numbers the poll examines: the highest number the port
// registry knows (virtual COM<n> ports and numbered USB bridges), but never
// fewer than 32, also when the registry knows none or cannot be asked. The
// registry in this program numbers real bridges on its own and may have seen
// fewer of them than the link library; examining 32 numbers at least costs
// nothing, because the scan opens only ports that belong to a bridge.
int ReadPortCount();

// The connection count file "_tmp_cnct" in the default data folder.
QString ConnectionCountFilePath();
// Writes "%d\n" with the count (a negative count as 0); errors are ignored.
void WriteConnectionCount(int count);

// The list entry of a logger the scan has read (its table answered).
DeviceEntry EntryFromScan(const ScannedPort& scanned);

class DeviceDetection {
 public:
  // The last bridge count that makes the next poll compare afresh and scan.
  static constexpr int32_t kForceScan = 255;

  DeviceDetection(DeviceList& list, device::DeviceAccess& access, SelectionModel& selection,
                  DeviceListObserver& observer);
  DeviceDetection(const DeviceDetection&) = delete;
  DeviceDetection& operator=(const DeviceDetection&) = delete;

  void SetHooks(DetectionHooks hooks) { hooks_ = std::move(hooks); }

  // The list's part of the view's start-up: reads the port count, resets the
  // tick counter and runs a full search without messages.
  void StartUp();

  // One tick of the poll timer. Skipped (false) while polling is suspended or
  // the lock is held or cannot be had at once; otherwise polls with the scan
  // flag set and the timer stopped, and returns true.
  bool PollTick();

  // The same tick with the poll's link calls on the device worker: skipped
  // (false) for the same reasons as PollTick; otherwise the lock is held and
  // the scan flag set until the worker's calls have returned, and `finished`
  // follows on this thread once their outcome is in the list. `receiver`
  // lives as long as this detection (its owner): the scan flag is cleared
  // when the outcome reaches it.
  bool PollTickOnWorker(QObject* receiver, std::function<void()> finished);

  // The poll itself: re-reads the port count on every second poll, asks how
  // many bridge ports there are, and scans when that number changed.
  void PollDevices();

  // Identifies the loggers on the ports found by the last IsConnect: new ones
  // are appended, listed ones are kept untouched, ones not seen are removed.
  // False when some port did not answer (its logger is then not listed).
  bool ScanPorts();

  // Full search: empties the list and reads every connected logger afresh.
  // With messages: the busy message, "no logger connected" or "communication
  // failed" as the case may be.
  void SearchDevices(bool showMessages);

  // A logger's bridge arrived: the next poll compares afresh and scans, even
  // when the number of bridge ports did not change (one logger replaced by
  // another between two polls).
  void OnBridgeArrival() { lastBridgeCount_ = kForceScan; }

  // Polling is switched off around every modal dialog that talks to loggers
  // and during a download.
  void SuspendPolling() { pollingEnabled_ = false; }
  void ResumePolling() { pollingEnabled_ = true; }
  bool IsPollingEnabled() const { return pollingEnabled_; }

  // The selection query over this view, posting the property redraw to it.
  Selection QuerySelection(bool autoSelect);
  // "KvRecAq50_RedrawAqProperty": refills the list, shows the entry at this
  // index in the property pane and selects its item.
  void HandleRedrawProperty(int index);

  int portCount() const { return portCount_; }
  int32_t lastBridgeCount() const { return lastBridgeCount_; }
  int completedPolls() const { return completedPolls_; }

 private:
  void ListChanged();
  void ShowSingleLogger();
  // Before the poll's link calls: the port count on every second poll.
  void CountTick();
  // After them: the scan flag and the lock go, the timer is armed again.
  void EndPoll();
  // A scanned port's part in the list: ours is seen, and appended when it is
  // new and its table answered.
  void TakeScanned(const ScannedPort& scanned, std::vector<uint32_t>& seen);
  // Loggers not seen in a scan leave the list.
  void RemoveUnseen(const std::vector<uint32_t>& seen);

  DeviceList& list_;
  device::DeviceAccess& access_;
  SelectionModel& selection_;
  DeviceListObserver& observer_;
  DetectionHooks hooks_;

  std::array<uint8_t, kMaxBridgePorts> portFlags_{};  // entry k: a bridge on port k+1
  int portCount_ = kMinPortCount;
  uint16_t tickCounter_ = 0;
  int32_t lastBridgeCount_ = 0;
  bool pollingEnabled_ = true;
  int completedPolls_ = 0;
};

}  // namespace aq50
