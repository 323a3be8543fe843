// The download workflow's state and its runs: whether a download is running,
// which logger's transfer is under way, a cancel asked for it, and the file of
// the logger being (or last) handled. The main window's view owns one session
// over its device list; the download tab, the command rules and the close rule
// ask it and follow its signals. aq50ctl runs its downloads through a session
// of its own.
//
// Run() and every signal belong to the thread the session lives on (the
// application's thread). CurrentLogger() and Cancel() are safe from any
// thread, and from the slots of the session's signals.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>

#include "device_access.h"
#include "device_list.h"
#include "download_run.h"

namespace aq50 {

class DownloadSession : public QObject {
  Q_OBJECT

 public:
  // The run's messages and the error report go through access's user interface.
  DownloadSession(DeviceList& list, device::DeviceAccess& access, QObject* parent = nullptr);
  ~DownloadSession() override;
  DownloadSession(const DownloadSession&) = delete;
  DownloadSession& operator=(const DownloadSession&) = delete;

  // Runs the download of every entry of the list whose `selected` flag is set
  // (set by hooks.querySelection once the hours have passed their check, or
  // by the caller beforehand), in list order. The error
  // report takes the logger names from the access layer's name lookup.
  // Call it with the device poll's lock free and no run going on; events
  // delivered during the run may read the state and call Cancel(), but must
  // not start another run.
  DownloadRunResult Run(const DownloadSettings& settings, const DownloadHooks& hooks = {});

  // The download-running flag: up from runStarted to runEnded of a run, and
  // while another operation holds the download tab's controls off (a search
  // started while the tab is shown). Commands that would disturb a download
  // (most menu items, the file name dialog, drops, closing the window) are
  // refused while it is up.
  bool IsRunning() const { return runActive_.load() || held_; }
  // Raises (true) or lowers (false) the flag for an operation that has the
  // download tab's controls off.
  void SetHeld(bool held);

  // The ID of the logger whose transfer is running, 0 when none.
  uint32_t CurrentLogger() const { return currentLogger_.load(); }
  // Asks the running transfer to stop (CancelDownload for the current
  // logger); the run then ends with kTextDownloadCancelled. False when no transfer runs.
  bool Cancel();

  // The file of the logger being handled, or of the last one handled; empty
  // before the first run and from the status reset of a run on.
  const QString& currentFile() const { return currentFile_; }

 signals:
  // IsRunning() changed.
  void runningChanged(bool running);
  // The hours passed their check: the status area goes back to empty.
  void statusReset();
  // total loggers are selected and will be handled.
  void runStarted(int total);
  // Logger `number` (1-based) of `total` is about to be handled, into `path`.
  void loggerStarted(int number, int total, const aq50::DeviceEntry& entry, const QString& path);
  // Transfer progress, about every 500 ms: bar = blocksDone * 1000 / blocksTotal,
  // text "%d / %d Data" with recordsShown and displayTotal. When the transfer
  // has ended with n records, one last signal with blocksDone == blocksTotal
  // and n / n.
  void progress(int blocksDone, int blocksTotal, int recordsShown, int displayTotal);
  // The logger is done: result is the record count query's failure code when
  // that failed, else the transfer's result (records, or a code).
  void loggerFinished(const aq50::DeviceEntry& entry, int32_t result);
  // The run is over (every exit after runStarted).
  void runEnded();

 private:
  // One run, from its hours check to its summary (download_run.cpp).
  class Runner;

  void SetRunActive(bool active);
  void ResetStatus();
  void StartLogger(int number, int total, const DeviceEntry& entry, const QString& path);

  DeviceList& list_;
  device::DeviceAccess& access_;
  std::atomic<bool> runActive_{false};
  bool held_ = false;
  std::atomic<uint32_t> currentLogger_{0};
  // A cancel asked for during the current transfer. The link library forgets
  // a cancel that arrives before the transfer has begun, so the run repeats
  // it at every progress step until the transfer has ended.
  std::atomic<bool> cancelRequested_{false};
  QString currentFile_;
};

}  // namespace aq50
