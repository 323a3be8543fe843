// The program's only road to the device link library (KvAq50Com). It gives the
// rest of the program the exclusive-communication lock, one wrapper per export
// that repeats a failed call a fixed number of times, the busy message and the
// error report that lists the loggers whose communication failed.
//
// Wrappers take the export's arguments and return its last result unchanged;
// they never show anything. After every failed call, the last one included,
// a wrapper pauses (a sleep of the thread it runs on) before it goes on or
// returns; a calibration or history write refused because the logger is
// recording ends the attempts at once, without the pause.
// Exports that only read live values or counters of the library, or move data
// beside the device worker during a transfer (GetCurrent, IsConnect, GetBattery, GetMacCode,
// GetFirmVersion, GetMacName, GetRecData, CancelDownload) are called once.
// Callers collect the IDs and codes of the loggers that failed and hand them to
// ShowErrorReport once, after all loggers are handled.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "device_lock.h"
#include "device_worker.h"
#include "notice.h"
#include "user_interface.h"

namespace aq50::device {

// Size of the buffer FormatLoggerId fills.
inline constexpr int kLoggerIdTextSize = 16;

// The logger ID as 8 upper-case hexadecimal digits ("%08X"), the "Serial No."
// of the error report and the internal ID of file names and settings entries.
using aq50::LoggerIdText;
// The same text, terminated, into a buffer of kLoggerIdTextSize bytes; a null
// buffer is ignored.
void FormatLoggerId(uint32_t id, char* buffer);

// The loggers whose communication failed, in the order they were handled.
struct ErrorReport {
  std::vector<uint32_t> ids;
  std::vector<int32_t> codes;

  void Add(uint32_t id, int32_t code) {
    ids.push_back(id);
    codes.push_back(code);
  }
  bool empty() const { return ids.empty(); }
};

// How often an export is tried, how long to pause after each failure, and
// whether "refused while recording" (-9) ends the attempts at once.
struct RetryRule {
  int calls;
  int pauseMs;
  bool stopWhenRecording;
};

class DeviceAccess {
 public:
  // Pauses between attempts; a plain sleep unless a test supplies its own.
  using Waiter = std::function<void(int ms)>;
  // The logger name (Shift_JIS bytes as the logger holds them) of a listed
  // logger; empty for a logger that is not in the device list (any more).
  using NameLookup = std::function<QByteArray(uint32_t id)>;

  explicit DeviceAccess(UserInterface& ui, Waiter waiter = {});
  DeviceAccess(const DeviceAccess&) = delete;
  DeviceAccess& operator=(const DeviceAccess&) = delete;

  DeviceLock& lock() { return lock_; }
  UserInterface& ui() { return ui_; }

  // ---- Device work: the queue ----
  // Device work is a job of link calls through this object's wrappers. Once
  // UseWorker() has been called (the window's core does it at once) every
  // job runs on the device worker, one after the other, and its outcome
  // comes back to the posting thread through the event loop: that thread
  // makes no link call and never waits for one. Without the worker (the
  // command-line tool, a session driven directly) a job runs at once on the
  // calling thread, under the lock, and its outcome is handed over before
  // the call returns.
  //
  // The queue keeps the rules of the exclusive-communication lock: a user's
  // command that cannot start within 1000 ms is dropped with the busy
  // message; periodic work skips its turn when any other work runs or waits.
  using Work = std::function<void()>;
  // What a command's caller hears: ran is false when the command was dropped
  // as busy (the busy message has been shown then, unless quiet).
  using Finished = std::function<void(bool ran)>;

  void UseWorker();
  bool UsesWorker() const { return useWorker_; }

  // A user's command. `finished` is called on this thread once the work has
  // run (or was dropped), while `receiver` exists; a null receiver is always
  // told. With quiet set a dropped command shows nothing.
  void RunCommand(Work work, QObject* receiver, Finished finished, bool quiet = false);
  // Periodic work: runs only when no other device work runs or waits, else
  // returns false and nothing runs. `finished` as for a command, with true.
  bool RunIfIdle(Work work, QObject* receiver, std::function<void()> finished);
  // Device work runs, or a command waits for its turn.
  bool IsBusy() const;

  // The worker's thread (made on first use): where the jobs run.
  const QThread* workerThread();

  // Pauses for ms milliseconds through the waiter.
  void Pause(int ms);

  // Where the error report finds logger names; without one every name is empty.
  void SetNameLookup(NameLookup lookup) { names_ = std::move(lookup); }

  // "Another operation is communicating": information icon, OK.
  void ShowBusyMessage();
  // The failures of one command as a report: each logger with its name (empty
  // for a logger that has left the device list in the meantime), its ID and
  // its code, and the recording code when a logger was refused for it.
  FailureReport MakeFailureReport(const std::vector<uint32_t>& ids, const std::vector<int32_t>& codes) const;
  // Shows the failures of one command: the failure report, or only the
  // recording refusal when the last logger handled was refused for recording.
  void ShowErrorReport(const ErrorReport& report);
  void ShowErrorReport(const std::vector<uint32_t>& ids, const std::vector<int32_t>& codes);

  // ---- Scan and identification ----
  int32_t IsConnect(uint8_t* list, int32_t length);  // called once
  int32_t GetConctMachInfo(int32_t port, uint32_t* id, uint16_t* modelCode, char* name);
  // The same identity query, handing back the settings table it read as well
  // (retried like GetConctMachInfo).
  int32_t GetConctMachInfoTbl(int32_t port, uint32_t* id, uint16_t* modelCode, char* name, uint8_t* table192);

  // ---- Status and settings ----
  int32_t GetCurrent(uint32_t id, uint16_t* ch1, uint16_t* ch2, uint16_t* ch3);  // called once
  int32_t GetBattery(uint32_t id, uint16_t* voltage, uint16_t* second);          // called once
  int32_t GetMacCode(uint32_t id, uint16_t* code);                                // called once
  int32_t GetFirmVersion(uint32_t id, uint16_t* version);                         // called once
  int32_t SetUnit(uint32_t id, uint8_t unit);
  int32_t SetDsp(uint32_t id, uint8_t display);
  // Locks (true: sends 15) or unlocks (false: sends 0) the logger's buttons.
  int32_t SwitchLock(uint32_t id, bool lock);
  int32_t GetChName(uint32_t id, char* name1, char* name2, char* name3);
  int32_t SetChName(uint32_t id, const char* name1, const char* name2, const char* name3);
  int32_t GetMacName(uint32_t id, char* name);  // called once
  int32_t SetMacName(uint32_t id, const char* name);
  int32_t GetRadioCommSettings(uint32_t id, int32_t* f1, int32_t* f2, int32_t* f3, int32_t* f4);
  int32_t SetRadioCommSettings(uint32_t id, int32_t a, int32_t b);
  int32_t GetAutoCalibSetting(uint32_t id, int32_t* on);
  int32_t SetAutoCalibSetting(uint32_t id, int32_t on);
  int32_t GetAirPressureSetting(uint32_t id, int32_t* pressure);
  int32_t SetAirPressureSetting(uint32_t id, int32_t pressure);
  int32_t GetCalibrationCh1(uint32_t id, int32_t* time, int16_t* slope, int16_t* intercept);
  int32_t GetCalibrationCh2Ch3(uint32_t id, int32_t* time, int16_t* slope2, int16_t* intercept2, int16_t* slope3,
                               int16_t* intercept3);
  int32_t SetCalibrationCh1(uint32_t id, int32_t time, int16_t slope, int16_t intercept);
  int32_t SetCalibrationCh2Ch3(uint32_t id, int32_t time, int16_t slope2, int16_t intercept2, int16_t slope3,
                               int16_t intercept3);
  int32_t GetHistoryCh1(uint32_t id, uint8_t* block80);
  int32_t GetHistoryCh2Ch3(uint32_t id, uint8_t* block80);
  int32_t SetHistoryCh1(uint32_t id, const uint8_t* block80);
  int32_t SetHistoryCh2Ch3(uint32_t id, const uint8_t* block80);

  // ---- Recording and transfer ----
  int32_t GetRecTbl(uint32_t id, uint8_t* table192);
  int32_t SetRecTblRecStart(uint32_t id, uint16_t interval, uint32_t startLow, uint32_t startHigh, uint8_t startMode,
                            uint8_t recordMode, uint32_t delay, uint8_t byte164, uint8_t byte16, uint8_t ch1Judge,
                            uint16_t ch1Upper, uint16_t ch1Lower, uint8_t ch2Judge, uint16_t ch2Upper,
                            uint16_t ch2Lower, uint8_t ch3Judge, uint16_t ch3Upper, uint16_t ch3Lower,
                            uint8_t powerSaving);
  int32_t RecStop(uint32_t id);
  int32_t GetRecNum(uint32_t id, uint16_t* count);
  // Called once, usually on the download worker. GetRecData and
  // CancelDownload touch nothing of this object but the library, so the worker
  // and any other thread may call them while the application's thread goes on.
  int32_t GetRecData(uint32_t id, uint16_t* ch1, uint16_t* ch2, uint16_t* ch3, uint8_t* header192, uint16_t count);
  // The running transfer's block counters (KVAQ50_ERR_NO_TRANSFER when none runs).
  int32_t GetRcvStatus(uint32_t id, uint16_t* blocksTotal, uint16_t* blocksDone);
  // Asks the running transfer of this logger to stop; called once.
  int32_t CancelDownload(uint32_t id);

  // ---- Direct calls: made once, without retries or pauses ----
  // For sequences that must not repeat a step (the auto-calibration restart
  // reads the table and switches the buttons this way).
  int32_t GetRecTblOnce(uint32_t id, uint8_t* table192);
  // Sends the button-lock byte as given: 0 unlocks, and the byte a table read
  // earlier held restores the lock exactly as it was.
  int32_t SwitchLockOnce(uint32_t id, uint8_t value);

  // ---- CO2 codes (no communication) ----
  static int32_t ConvertCO2ToData(int32_t code);
  static uint16_t NormalizeCO2Data(int32_t ppm);

 private:
  template <typename Call>
  int32_t Retry(const RetryRule& rule, Call&& call);

  DeviceWorker& worker();
  // Starts the oldest waiting command when the device is free, and drops
  // every command that has waited too long.
  void StartWaiting();
  // Hands work to the worker for the queue, holding the lock until it is done.
  void PostQueued(Work work, QObject* receiver, std::function<void()> finished);

  struct Waiting {
    Work work;
    QPointer<QObject> receiver;
    bool guarded = false;
    Finished finished;
    bool quiet = false;
    qint64 queuedNs = 0;  // on clock_
  };

  UserInterface& ui_;
  Waiter waiter_;
  NameLookup names_;
  DeviceLock lock_;
  bool useWorker_ = false;
  bool running_ = false;  // a job of the queue is on the worker
  std::deque<Waiting> waiting_;
  QElapsedTimer clock_;
  std::unique_ptr<QTimer> retry_;  // looks at the waiting commands again
  // Last: the worker ends (running what it holds) before anything it uses.
  std::unique_ptr<DeviceWorker> worker_;
};

}  // namespace aq50::device
