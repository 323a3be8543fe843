// The download workflow's state and its runs: whether a download is running,
// which logger's transfer is under way, a cancel asked for it, and the file of
// the logger being (or last) handled. The application core owns the
// program's one session over its device list; the download tab, the command
// rules and the close rule ask it and follow its signals. aq50ctl runs its
// downloads through a session of its own.
//
// Start() and every signal belong to the thread the session lives on (the
// application's thread). CurrentLogger() and Cancel() are safe from any
// thread, and from the slots of the session's signals.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "device_access.h"
#include "device_list.h"
#include "download_run.h"

namespace aq50 {

class DownloadSession : public QObject {
  Q_OBJECT

 public:
  // What a run's starter hears once the run is over.
  using Done = std::function<void(const DownloadRunResult& result)>;

  // The run's messages and the error report go through access's user interface.
  DownloadSession(DeviceList& list, device::DeviceAccess& access, QObject* parent = nullptr);
  // A transfer still running is cancelled; what the run would still have
  // done (its summary, `done`) is dropped.
  ~DownloadSession() override;
  DownloadSession(const DownloadSession&) = delete;
  DownloadSession& operator=(const DownloadSession&) = delete;

  // Starts the download of every entry of the list whose `selected` flag is
  // set (set by hooks.querySelection once the hours have passed their check,
  // or by the caller beforehand), in list order; `done` hears the result
  // once the run is over (every exit, the early ones included). The error
  // report takes the logger names from the access layer's name lookup.
  //
  // Each logger's device work (the record count, the transfer, the data
  // file) is one command of the device queue. With the device worker the
  // call returns at once and the run goes on from the event loop; without it
  // (a session driven directly) the whole run happens before Start returns,
  // and `done` is called before that. Nothing is started while a run is
  // going on: the call then returns false and `done` is not called.
  bool Start(const DownloadSettings& settings, const DownloadHooks& hooks, Done done);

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
  uint32_t CurrentLogger() const;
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
  // What the device jobs share with the session: the current logger, the
  // cancel request and the way back to the session, which a job may outlive.
  struct Shared;

  void SetRunActive(bool active);
  void ResetStatus();
  void StartLogger(int number, int total, const DeviceEntry& entry, const QString& path);
  // The runner has ended: it is kept (its calls may still be unwinding)
  // until the next run starts or the session goes.
  void RunOver();

  DeviceList& list_;
  device::DeviceAccess& access_;
  std::atomic<bool> runActive_{false};
  bool held_ = false;
  std::shared_ptr<Shared> shared_;
  QString currentFile_;
  std::unique_ptr<Runner> run_;    // the run going on
  std::unique_ptr<Runner> ended_;  // the last run, over
  // Disk work beside the run (storing the term): one thread, in order. Last
  // but the QObject itself: it waits for its work before anything goes.
  QThreadPool disk_;
};

}  // namespace aq50
