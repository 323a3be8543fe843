/*
 * Puts calls to the logger library behind one lock, a queue and repeat rules. Until UseWorker is
 * called, RunCommand and RunIfIdle do the work on the calling thread; afterwards they hand it to
 * the device worker, one piece at a time. RunCommand queues, StartWaiting takes the lock for the
 * front entry, and PostQueued has it run, releases the lock, reports and calls StartWaiting again.
 * The library wrappers take no lock themselves, so a caller that needs the device to itself must
 * run them inside such a piece of work.
 */
#include "device_access.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "KvAq50Com.h"
#include "string_table.h"
#include "text_ids.h"
#include "text_codec.h"

namespace aq50::device {
namespace {

// A user's command waits this long for another communication to finish.
constexpr int kCommandLockWaitMs = 1000;
// How soon a waiting command looks at the device again while it is busy.
constexpr int kWaitingRetryMs = 5;

// The button-lock values the logger understands.
constexpr uint8_t kButtonsLocked = 15;
constexpr uint8_t kButtonsUnlocked = 0;

// Calibration reads and writes and history writes: long pauses between
// attempts; a logger that refuses them because it is recording (-9) is not
// asked again.
constexpr RetryRule kCalibrationRule{3, 2600, true};
// Three failed calls pause 3 x 2600 = 7800 ms. That is longer than kCommandLockWaitMs, so a
// command queued meanwhile can be dropped as busy.
constexpr RetryRule kHistoryWriteRule{3, 2600, true};
constexpr RetryRule kHistoryReadRule{3, 100, false};
// A recording start is sent again even when it was refused as recording.
constexpr RetryRule kRecordingStartRule{3, 100, false};
constexpr RetryRule kAutoCalibReadRule{5, 300, false};
// Only reads the transfer counters, about twice a second during a download.
constexpr RetryRule kReceiveStatusRule{3, 10, false};
// Every other export that communicates.
constexpr RetryRule kOrdinaryRule{3, 100, false};

}  // namespace

void FormatLoggerId(uint32_t id, char* buffer) {
  if (buffer == nullptr) return;
  std::snprintf(buffer, kLoggerIdTextSize, "%08X", static_cast<unsigned>(id));
}

DeviceAccess::DeviceAccess(UserInterface& ui, Waiter waiter) : ui_(ui), waiter_(std::move(waiter)) {
  if (!waiter_) {
    // On the device worker (or aq50ctl's own thread) a pause only sleeps.
    waiter_ = [](int ms) {
      if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
  }
}

void DeviceAccess::Pause(int ms) { waiter_(ms); }

DeviceWorker& DeviceAccess::worker() {
  if (!worker_) worker_ = std::make_unique<DeviceWorker>();
  return *worker_;
}

const QThread* DeviceAccess::workerThread() { return worker().thread(); }

// A second call does nothing, and there is no way back to direct mode. Call it on a thread with an
// event loop: retry_ is a QTimer and fires in the thread that made it. clock_ has to run before
// the first command is queued, because waiting times are measured with it.
void DeviceAccess::UseWorker() {
  if (useWorker_) return;
  useWorker_ = true;
  clock_.start();
  retry_ = std::make_unique<QTimer>();
  retry_->setSingleShot(true);
  retry_->setInterval(kWaitingRetryMs);
  retry_->callOnTimeout([this] { StartWaiting(); });
  worker();
}

bool DeviceAccess::IsBusy() const { return running_ || !waiting_.empty() || lock_.IsHeld(); }

// In direct mode the call blocks for up to 1000 ms to get the lock, and receiver plays no part. In
// worker mode the work is queued, and finished is left out if receiver has died by then. Otherwise
// finished gets true after the work ran, false when it was given up as busy.
void DeviceAccess::RunCommand(Work work, QObject* receiver, Finished finished, bool quiet) {
  if (!useWorker_) {
    // Directly: under the lock, on this thread, before the call returns.
    if (!lock_.TryAcquire(kCommandLockWaitMs)) {
      if (!quiet) ShowBusyMessage();
      if (finished) finished(false);
      return;
    }
    work();
    // Released before finished is called, so that finished can start a command of its own without
    // finding the lock taken.
    lock_.Release();
    if (finished) finished(true);
    return;
  }
  // Whether a receiver was given is kept apart, because a QPointer whose object died reads as
  // null, just like one that never had an object.
  waiting_.push_back(Waiting{std::move(work), QPointer<QObject>(receiver), receiver != nullptr, std::move(finished),
                             quiet, clock_.nsecsElapsed()});
  StartWaiting();
}

// Never queues: false means that neither work nor finished will run. True means done in direct
// mode, but only handed over in worker mode.
bool DeviceAccess::RunIfIdle(Work work, QObject* receiver, std::function<void()> finished) {
  if (!useWorker_) {
    if (!lock_.TryAcquire(0)) return false;
    work();
    lock_.Release();
    if (finished) finished();
    return true;
  }
  // Queued commands go first, so a poll does not overtake them. The lock is tried last; tried
  // earlier, it would stay held when one of the other tests fails.
  if (running_ || !waiting_.empty() || !lock_.TryAcquire(0)) return false;
  PostQueued(std::move(work), receiver, [finished = std::move(finished)] {
    if (finished) finished();
  });
  return true;
}

// The caller must already hold lock_ and have found running_ false; the completion callback
// releases the lock.
void DeviceAccess::PostQueued(Work work, QObject* receiver, std::function<void()> finished) {
  running_ = true;
  QPointer<QObject> target(receiver);
  const bool guarded = receiver != nullptr;
  // The device is free again before the asker hears of the outcome, as a
  // release before the result is shown always was; the next waiting command
  // starts only after the asker has taken the outcome in, so nothing comes
  // between a poll's scan and the list it fills.
  worker().Post(
      [work = std::move(work)] {
        work();
        return 0;
      },
      nullptr,
      [this, target, guarded, finished = std::move(finished)](int32_t) {
        lock_.Release();
        running_ = false;
        // Only the report depends on the receiver. The release above and StartWaiting below must
        // happen even when it is gone, or the device would stay busy.
        if (!guarded || !target.isNull()) finished();
        StartWaiting();
      });
}

// Works from the front of the queue, dropping entries that waited too long or lost their receiver,
// until one is started, one has to go on waiting, or none is left. At most one command is started
// per call, in order of arrival.
void DeviceAccess::StartWaiting() {
  while (!waiting_.empty()) {
    Waiting& first = waiting_.front();
    // When free is true the lock is already held, so each path below must hand it on or release
    // it.
    const bool free = !running_ && lock_.TryAcquire(0);
    if (!free) {
      // 1000 ms x 1000000 gives 1000000000 ns. The qint64 matters for longer waits: from 2148 ms
      // on the product would overflow a 32-bit int.
      if (clock_.nsecsElapsed() - first.queuedNs < qint64(kCommandLockWaitMs) * 1000000) {
        // The device is busy; the first waiting command looks again shortly,
        // and is dropped once it has waited its time.
        if (!retry_->isActive()) retry_->start();
        return;
      }
      // Moved out and popped before the callback, since finished may queue a command and so
      // re-enter this function; after the pop, first no longer refers to a live entry.
      Waiting dropped = std::move(first);
      waiting_.pop_front();
      if (!dropped.quiet) ShowBusyMessage();
      if (dropped.finished && (!dropped.guarded || !dropped.receiver.isNull())) dropped.finished(false);
      continue;
    }
    Waiting next = std::move(first);
    waiting_.pop_front();
    if (next.guarded && next.receiver.isNull()) {
      // Its asker is gone: nobody waits for this work any more.
      lock_.Release();
      continue;
    }
    PostQueued(std::move(next.work), next.guarded ? next.receiver.data() : nullptr,
               [finished = std::move(next.finished)] {
                 if (finished) finished(true);
               });
    return;
  }
}

// Calls until success, until the rule gives up on a recording logger, or until rule.calls is used
// up, and returns the last result. Each failure that does not end the loop at once is followed by
// a pause, the final one too: with kOrdinaryRule, two failures and a success cost 200 ms, three
// failures 300 ms.
template <typename Call>
int32_t DeviceAccess::Retry(const RetryRule& rule, Call&& call) {
  int32_t result = KVAQ50_OK;
  for (int attempt = 0; attempt < rule.calls; ++attempt) {
    result = call();
    if (result == KVAQ50_OK) break;
    if (rule.stopWhenRecording && result == KVAQ50_ERR_RECORDING) break;
    Pause(rule.pauseMs);
  }
  return result;
}

// ---- Lock and messages ------------------------------------------------------

void DeviceAccess::ShowBusyMessage() {
  ui_.ShowMessage(Notice(kTextBusy), MessageIcon::Information, MessageButtons::Ok);
}

// Pairs ids and codes by index and ignores the surplus of the longer list. One recording refusal
// anywhere sets recordingCode.
FailureReport DeviceAccess::MakeFailureReport(const std::vector<uint32_t>& ids,
                                              const std::vector<int32_t>& codes) const {
  FailureReport report;
  const size_t count = std::min(ids.size(), codes.size());
  for (size_t i = 0; i < count; ++i) {
    report.loggers.push_back({ids[i], text::FromShiftJis(names_ ? names_(ids[i]) : QByteArray()), codes[i]});
    if (codes[i] == KVAQ50_ERR_RECORDING) report.recordingCode = KVAQ50_ERR_RECORDING;
  }
  return report;
}

void DeviceAccess::ShowErrorReport(const ErrorReport& report) { ShowErrorReport(report.ids, report.codes); }

// The last logger's code picks the message: a recording refusal there shows the one notice in
// place of the list, anything else the full report. back() needs the emptiness test in front of
// it.
void DeviceAccess::ShowErrorReport(const std::vector<uint32_t>& ids, const std::vector<int32_t>& codes) {
  const FailureReport report = MakeFailureReport(ids, codes);
  if (!report.loggers.empty() && report.loggers.back().code == KVAQ50_ERR_RECORDING) {
    ui_.ShowMessage(Notice(kTextRecordingRefused), MessageIcon::Information, MessageButtons::Ok);
    return;
  }
  ui_.ShowFailureReport(report);
}

// ---- Scan and identification -------------------------------------------------

int32_t DeviceAccess::IsConnect(uint8_t* list, int32_t length) { return KvAq50Com_IsConnect(list, length); }

int32_t DeviceAccess::GetConctMachInfo(int32_t port, uint32_t* id, uint16_t* modelCode, char* name) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_GetConctMachInfo(port, id, modelCode, name); });
}

int32_t DeviceAccess::GetConctMachInfoTbl(int32_t port, uint32_t* id, uint16_t* modelCode, char* name,
                                          uint8_t* table192) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_GetConctMachInfoTbl(port, id, modelCode, name, table192); });
}

// ---- Status and settings -----------------------------------------------------

int32_t DeviceAccess::GetCurrent(uint32_t id, uint16_t* ch1, uint16_t* ch2, uint16_t* ch3) {
  // One attempt only: a failure comes back at once instead of after the 300 ms of pauses
  // kOrdinaryRule would add.
  return KvAq50Com_GetCurrent(id, ch1, ch2, ch3);
}

int32_t DeviceAccess::GetBattery(uint32_t id, uint16_t* voltage, uint16_t* second) {
  return KvAq50Com_GetBattery(id, voltage, second);
}

int32_t DeviceAccess::GetMacCode(uint32_t id, uint16_t* code) { return KvAq50Com_GetMacCode(id, code); }

int32_t DeviceAccess::GetFirmVersion(uint32_t id, uint16_t* version) { return KvAq50Com_GetFirmVersion(id, version); }

int32_t DeviceAccess::SetUnit(uint32_t id, uint8_t unit) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_SetUnit(id, unit); });
}

int32_t DeviceAccess::SetDsp(uint32_t id, uint8_t display) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_SetDsp(id, display); });
}

int32_t DeviceAccess::SwitchLock(uint32_t id, bool lock) {
  const uint8_t value = lock ? kButtonsLocked : kButtonsUnlocked;
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_SwitchLock(id, value); });
}

int32_t DeviceAccess::GetChName(uint32_t id, char* name1, char* name2, char* name3) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_GetChName(id, name1, name2, name3); });
}

int32_t DeviceAccess::SetChName(uint32_t id, const char* name1, const char* name2, const char* name3) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_SetChName(id, name1, name2, name3); });
}

int32_t DeviceAccess::GetMacName(uint32_t id, char* name) { return KvAq50Com_GetMacName(id, name); }

int32_t DeviceAccess::SetMacName(uint32_t id, const char* name) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_SetMacName(id, name); });
}

int32_t DeviceAccess::GetRadioCommSettings(uint32_t id, int32_t* f1, int32_t* f2, int32_t* f3, int32_t* f4) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_GetRadioCommSettings(id, f1, f2, f3, f4); });
}

int32_t DeviceAccess::SetRadioCommSettings(uint32_t id, int32_t a, int32_t b) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_SetRadioCommSettings(id, a, b); });
}

int32_t DeviceAccess::GetAutoCalibSetting(uint32_t id, int32_t* on) {
  return Retry(kAutoCalibReadRule, [&] { return KvAq50Com_GetAutoCalibSetting(id, on); });
}

int32_t DeviceAccess::SetAutoCalibSetting(uint32_t id, int32_t on) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_SetAutoCalibSetting(id, on); });
}

int32_t DeviceAccess::GetAirPressureSetting(uint32_t id, int32_t* pressure) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_GetAirPressureSetting(id, pressure); });
}

int32_t DeviceAccess::SetAirPressureSetting(uint32_t id, int32_t pressure) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_SetAirPressureSetting(id, pressure); });
}

// A refusal because of recording is returned after one call, without the 2600 ms pause; other
// failures are tried three times.
int32_t DeviceAccess::GetCalibrationCh1(uint32_t id, int32_t* time, int16_t* slope, int16_t* intercept) {
  return Retry(kCalibrationRule, [&] { return KvAq50Com_GetCalibrationCh1(id, time, slope, intercept); });
}

int32_t DeviceAccess::GetCalibrationCh2Ch3(uint32_t id, int32_t* time, int16_t* slope2, int16_t* intercept2,
                                           int16_t* slope3, int16_t* intercept3) {
  return Retry(kCalibrationRule,
               [&] { return KvAq50Com_GetCalibrationCh2Ch3(id, time, slope2, intercept2, slope3, intercept3); });
}

int32_t DeviceAccess::SetCalibrationCh1(uint32_t id, int32_t time, int16_t slope, int16_t intercept) {
  return Retry(kCalibrationRule, [&] { return KvAq50Com_SetCalibrationCh1(id, time, slope, intercept); });
}

int32_t DeviceAccess::SetCalibrationCh2Ch3(uint32_t id, int32_t time, int16_t slope2, int16_t intercept2,
                                           int16_t slope3, int16_t intercept3) {
  return Retry(kCalibrationRule,
               [&] { return KvAq50Com_SetCalibrationCh2Ch3(id, time, slope2, intercept2, slope3, intercept3); });
}

// Unlike the history writes, a recording refusal does not end the attempts here; it is returned
// only if the third call gets it too.
int32_t DeviceAccess::GetHistoryCh1(uint32_t id, uint8_t* block80) {
  return Retry(kHistoryReadRule, [&] { return KvAq50Com_GetHistoryCh1(id, block80); });
}

int32_t DeviceAccess::GetHistoryCh2Ch3(uint32_t id, uint8_t* block80) {
  return Retry(kHistoryReadRule, [&] { return KvAq50Com_GetHistoryCh2Ch3(id, block80); });
}

int32_t DeviceAccess::SetHistoryCh1(uint32_t id, const uint8_t* block80) {
  return Retry(kHistoryWriteRule, [&] { return KvAq50Com_SetHistoryCh1(id, block80); });
}

int32_t DeviceAccess::SetHistoryCh2Ch3(uint32_t id, const uint8_t* block80) {
  return Retry(kHistoryWriteRule, [&] { return KvAq50Com_SetHistoryCh2Ch3(id, block80); });
}

// ---- Recording and transfer ----------------------------------------------------

int32_t DeviceAccess::GetRecTbl(uint32_t id, uint8_t* table192) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_GetRecTbl(id, table192); });
}

int32_t DeviceAccess::GetRecTblOnce(uint32_t id, uint8_t* table192) { return KvAq50Com_GetRecTbl(id, table192); }

int32_t DeviceAccess::SwitchLockOnce(uint32_t id, uint8_t value) { return KvAq50Com_SwitchLock(id, value); }

// Each attempt sends the same arguments, so delay is not shortened by the time lost in pauses.
int32_t DeviceAccess::SetRecTblRecStart(uint32_t id, uint16_t interval, uint32_t startLow, uint32_t startHigh,
                                        uint8_t startMode, uint8_t recordMode, uint32_t delay, uint8_t byte164,
                                        uint8_t byte16, uint8_t ch1Judge, uint16_t ch1Upper, uint16_t ch1Lower,
                                        uint8_t ch2Judge, uint16_t ch2Upper, uint16_t ch2Lower, uint8_t ch3Judge,
                                        uint16_t ch3Upper, uint16_t ch3Lower, uint8_t powerSaving) {
  return Retry(kRecordingStartRule, [&] {
    return KvAq50Com_SetRecTblRecStart(id, interval, startLow, startHigh, startMode, recordMode, delay, byte164,
                                       byte16, ch1Judge, ch1Upper, ch1Lower, ch2Judge, ch2Upper, ch2Lower, ch3Judge,
                                       ch3Upper, ch3Lower, powerSaving);
  });
}

int32_t DeviceAccess::RecStop(uint32_t id) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_RecStop(id); });
}

int32_t DeviceAccess::GetRecNum(uint32_t id, uint16_t* count) {
  return Retry(kOrdinaryRule, [&] { return KvAq50Com_GetRecNum(id, count); });
}

int32_t DeviceAccess::GetRecData(uint32_t id, uint16_t* ch1, uint16_t* ch2, uint16_t* ch3, uint8_t* header192,
                                 uint16_t count) {
  return KvAq50Com_GetRecData(id, ch1, ch2, ch3, header192, count);
}

// The pauses add up to 30 ms at most, little against the half second or so between two reads of
// the counters.
int32_t DeviceAccess::GetRcvStatus(uint32_t id, uint16_t* blocksTotal, uint16_t* blocksDone) {
  return Retry(kReceiveStatusRule, [&] { return KvAq50Com_GetRcvStatus(id, blocksTotal, blocksDone); });
}

int32_t DeviceAccess::CancelDownload(uint32_t id) { return KvAq50Com_CancelDownload(id); }

// This and NormalizeCO2Data return a value, not a result code, and take no logger id, so Retry
// with its test for KVAQ50_OK does not fit them.
int32_t DeviceAccess::ConvertCO2ToData(int32_t code) { return KvAq50Com_ConvertCO2ToData(code); }

uint16_t DeviceAccess::NormalizeCO2Data(int32_t ppm) { return KvAq50Com_NormalizeCO2Data(ppm); }

}  // namespace aq50::device
