// The application core beneath every window: device access with its lock, the
// device list, the detection that keeps it current (the 2-second poll, arrival
// notices, the full search), the polling switch and the program's one
// download session. A plain object without widgets: the main program makes
// one in main() and hands it to its window, the command-line tool makes one
// per run, and tests drive it without a screen.
//
// The view that shows the list (the main window's list control) attaches
// itself for the selection and the redraws; with none attached every entry
// counts as shown, its selection is the entry's flag and nothing is drawn.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "device_access.h"
#include "device_detection.h"
#include "device_list.h"
#include "download_session.h"
#include "named_flag.h"
#include "user_interface.h"

namespace aq50::platform {
class ArrivalWatcher;
}

namespace aq50 {

class AppCore final : public QObject, private SelectionModel, private DeviceListObserver {
  Q_OBJECT

 public:
  // The poll period in milliseconds.
  static constexpr int kPollIntervalMs = 2000;

  // ui: where the core's notices go (the busy message, the error report).
  explicit AppCore(UserInterface& ui, QObject* parent = nullptr);
  ~AppCore() override;
  AppCore(const AppCore&) = delete;
  AppCore& operator=(const AppCore&) = delete;

  UserInterface& ui() { return ui_; }
  device::DeviceAccess& access() { return access_; }
  DeviceList& deviceList() { return list_; }
  const DeviceList& deviceList() const { return list_; }
  DeviceDetection& detection() { return detection_; }
  // The one download session: the download tab runs its downloads through
  // it, and the command and close rules ask it whether one runs.
  DownloadSession& downloadSession() { return download_; }

  // The view behind the list; nullptr for both detaches it.
  void AttachView(SelectionModel* selection, DeviceListObserver* observer);

  // The program's start-up of the list: the port count, the arrival notices
  // and the first full search, whose link calls run on the device worker;
  // once it has filled the list (signalled by searchFinished) the poll timer
  // is armed, so the first poll, and with it the launcher's handshake,
  // follows the first search. Run once; it returns before the list is
  // filled.
  void StartUp();

  // Full search on the device worker; with messages the busy message, "no
  // logger connected" or "communication failed" as the case may be. Signals
  // listChanged and searchFinished, then calls `finished`, once the list is
  // shown (or the search was dropped as busy).
  void SearchDevices(bool showMessages, std::function<void()> finished = {});

  // The selection query with or without auto-select.
  Selection QuerySelection(bool autoSelect) { return detection_.QuerySelection(autoSelect); }
  // Polling is off around every modal dialog that talks to loggers and
  // during a download.
  void SuspendPolling() { detection_.SuspendPolling(); }
  void ResumePolling() { detection_.ResumePolling(); }
  bool IsPollingEnabled() const { return detection_.IsPollingEnabled(); }
  // A download, a device poll or a full search runs: the dialogs that talk
  // to loggers then do nothing.
  bool IsBusy() { return download_.IsRunning() || detection_.IsScanning(); }

  // Rebuilds the attached view's items from the list.
  void FillDeviceList() override;
  // Shows the entry at this index in the attached view's property pane.
  void ShowDeviceProperties(int index) override;
  // Asks for "KvRecAq50_RedrawAqProperty" later, from the event loop.
  void PostRedrawProperty(int index) override;
  // Something outside the detection changed the list (a move): signals
  // listChanged.
  void NotifyListChanged() { emit listChanged(); }

 signals:
  // The device list changed (after a poll, a search or a move).
  void listChanged();
  // A device poll or a full search began or ended (the detection's
  // IsScanning).
  void scanningChanged();
  // A full search has ended: the list is shown and its message answered.
  void searchFinished();
  // Bridges whose tty this user may not open, each named once per run.
  void bridgesWithoutAccess(const QStringList& devices);
  // The poll timer could not be armed (the notice is shown as well).
  void pollTimerFailed();

 private:
  // ---- SelectionModel, forwarded to the attached view ----
  int ItemCount() const override;
  bool IsItemSelected(int item) const override;
  bool SelectItem(int item) override;
  // ---- DeviceListObserver, forwarded to the attached view ----
  void ClearDeviceProperties() override;

  void ArmPollTimer();
  void OnPollTimer();
  void CheckBridgeAccess();

  UserInterface& ui_;
  device::DeviceAccess access_;
  DeviceList list_;
  DeviceDetection detection_;
  DownloadSession download_;
  SelectionModel* viewSelection_ = nullptr;
  DeviceListObserver* viewObserver_ = nullptr;
  QTimer pollTimer_;
  platform::ArrivalWatcher* arrivals_ = nullptr;
  platform::NamedFlag launchFlag_;
  QSet<QString> toldWithoutAccess_;
  bool started_ = false;
};

// The poll stays off while the object lives: around a dialog that talks to
// loggers.
class PollingPause {
 public:
  explicit PollingPause(AppCore& core) : core_(core) { core_.SuspendPolling(); }
  ~PollingPause() { core_.ResumePolling(); }
  PollingPause(const PollingPause&) = delete;
  PollingPause& operator=(const PollingPause&) = delete;

 private:
  AppCore& core_;
};

}  // namespace aq50
