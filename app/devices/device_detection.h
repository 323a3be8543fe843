// How a plugged-in logger becomes a listed logger: the 2-second device poll,
// the identification scan of the bridge ports, the full search, the
// connection count file and the polling switch.
//
// The poll and the search are device work of the access layer's queue: their
// link calls run on the device worker (or, without one, at once on the
// calling thread), and the list changes on the detection's own thread when
// their outcome comes back, so a job never touches the list, the view or the
// settings. A poll is periodic work: it skips its turn while other device
// work runs or waits. A search is a user's command: one that cannot start
// within 1000 ms shows the busy message. While a poll or a search is under
// way IsScanning() is true: the close rules and the dialogs that talk to
// loggers follow it.
//
// The view behind the list (the widget, or a test) is reached through
// DeviceListObserver and SelectionModel; the timer, the launcher's event and
// the arrival watcher are wired by the application core.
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
  // Resets the launcher's "WinCtrlAQ50" event after the first completed poll
  // (which follows the first full search).
  std::function<void()> resetLaunchEvent;
  // IsScanning() changed (commands that a poll or a search blocks follow it).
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
  // tick counter and runs a full search without messages; `finished` follows
  // once the list is filled.
  void StartUp(std::function<void()> finished = {});

  // One tick of the poll timer. Skipped (false) while polling is suspended
  // or other device work runs or waits; otherwise the poll runs with the
  // timer stopped: it re-reads the port count on every second poll, asks how
  // many bridge ports there are, and scans when that number changed (new
  // loggers are appended, listed ones kept untouched, ones not seen removed).
  // `finished` follows once the outcome is in the list and the timer is armed
  // again. Without the worker all of it happens before the call returns.
  bool PollTick(std::function<void()> finished = {});

  // Full search: empties the list and reads every connected logger afresh.
  // With messages: the busy message, "no logger connected" or "communication
  // failed" as the case may be. `finished` follows once the list is shown
  // and the message answered, or once the search was dropped as busy.
  void SearchDevices(bool showMessages, std::function<void()> finished = {});

  // A poll or a search is under way (a search waiting for its turn too).
  bool IsScanning() const { return underWay_ > 0; }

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
  // Full searches that have ended, dropped ones included.
  int completedSearches() const { return completedSearches_; }

 private:
  struct ScanOutcome;

  void ListChanged();
  void ShowSingleLogger();
  // Before the poll's link calls: the port count on every second poll.
  void CountTick();
  // The poll's outcome into the list.
  void ApplyPoll(const ScanOutcome& outcome);
  // After it: the launcher's event, the timer armed again.
  void EndPoll();
  // The search's outcome into the list, with its message.
  void ApplySearch(const ScanOutcome& outcome, bool showMessages);
  // A poll or a search starts or ends.
  void BeginWork();
  void EndWork();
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
  int completedSearches_ = 0;
  int underWay_ = 0;  // polls and searches begun and not ended
  // The receiver of the outcomes: they reach this detection only while it
  // exists.
  QObject guard_;
};

}  // namespace aq50
