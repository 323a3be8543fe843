#include "download_run.h"

#include <QDateTime>
#include <QThread>
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "KvAq50Com.h"
#include "device_detection.h"
#include "download_session.h"
#include "download_shared.h"
#include "aq50/le_bytes.h"
#include "download_prefs.h"
#include "string_table.h"
#include "write_download.h"

namespace aq50 {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSecondsPerHour = 3600;
// Each array gets two codes more than the records asked for.
constexpr size_t kArraySpare = 2;
// The page shows 128 records per 1024-byte block received.
constexpr int kRecordsShownPerBlock = 128;
// Progress is asked for once per step; within a step the wait ends early as
// soon as the transfer has ended.
constexpr auto kProgressStep = std::chrono::milliseconds(500);

QByteArray FieldText(const char* field) { return QByteArray(field); }

// The records the progress counts towards: what the logger holds (or, for
// the last N hours, what is wanted of it). Without the record count query the
// transfer's header tells what it holds, once the transfer runs.
struct DisplayTotal {
  int records = 0;
  int64_t wanted = -1;  // the last N hours' records, -1 for all
  bool fromHeader = false;

  // Reads the header the transfer wrote before the library counted the
  // transfer as running (so it may be read once the status says so).
  void TakeHeld(std::span<const uint8_t, datafile::kDownloadHeaderSize> header) {
    if (!fromHeader) return;
    fromHeader = false;
    const int held = bytes::LeReader(header).U16(table::kBytesHeld) / table::kBytesPerRecord;
    records = wanted < 0 ? held : static_cast<int>(std::min<int64_t>(wanted, held));
  }
};

// The buffers of one transfer, handed to the transfer's thread. That thread
// writes the arrays, the header and the result, then sets done; the watch
// reads them only after it has joined the thread, except the header, which
// the library has written before it reports the transfer as running.
struct TransferBuffers {
  uint32_t id = 0;
  uint16_t count = 0;
  std::vector<uint16_t> ch1, ch2, ch3;
  std::array<uint8_t, datafile::kDownloadHeaderSize> header{};
  int32_t result = kDownloadTimedOut;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;

  // Waits up to `step` for the transfer's end; true once it has ended.
  bool WaitForEnd(std::chrono::milliseconds step) {
    std::unique_lock<std::mutex> hold(mutex);
    return ended.wait_for(hold, step, [this] { return done; });
  }
};

// What one logger's device work is given: copies, since it runs on the
// device worker while the run's thread goes on.
struct LoggerWork {
  DeviceEntry entry;
  QString path;
  int mode = kDownloadAll;
  qint32 hours = 0;
  bool askRecordCount = true;
  int giveUpMs = kDownloadGiveUpMs;
};

// What it gives back.
struct LoggerOutcome {
  int32_t recNum = 0;                    // result of the record count query
  int32_t transfer = kDownloadTimedOut;  // result of the transfer
  bool written = false;                  // the data file was written
  QString writeError;                    // why not, where the system said
};

}  // namespace

class DownloadSession::Runner {
 public:
  Runner(DownloadSession& session, const DownloadSettings& settings, const DownloadHooks& hooks, Done done)
      : session_(session),
        list_(session.list_),
        access_(session.access_),
        ui_(session.access_.ui()),
        settings_(settings),
        hooks_(hooks),
        done_(std::move(done)) {}

  // From the hours check to the first logger (or an early end).
  void Begin();

 private:
  void Message(int textId, MessageIcon icon = MessageIcon::None) {
    ui_.ShowMessage(Notice(textId), icon, MessageButtons::Ok);
  }
  // Runs `work` on the session's disk thread, then `then` on this thread;
  // both at once without the device worker.
  void OffThread(std::function<void()> work, std::function<void()> then);
  // The next selected logger, or the summary after the last.
  void NextLogger();
  // The logger's device work has come back.
  void LoggerDone(const DeviceEntry& entry, const QString& path, const LoggerOutcome& outcome);
  // The end of the run; `finished`: every logger was handled (or a transfer
  // cancelled), so the summary and the graph follow.
  void End(bool finished);
  // The end of a run that stopped before runStarted.
  void EndEarly(DownloadEnd end);

  // On the device worker (or, without it, at once): the record count, the
  // transfer, the data file.
  static LoggerOutcome DownloadLogger(device::DeviceAccess& access, Shared& shared, const LoggerWork& work);
  // Runs the transfer on a thread of its own and watches it. Returns the
  // transfer's result, or kDownloadTimedOut when the give-up time passed (the
  // transfer is then cancelled and joined first, so its buffers outlive it).
  static int32_t Transfer(device::DeviceAccess& access, Shared& shared, TransferBuffers& buffers,
                          DisplayTotal displayTotal, int giveUpMs);

  DownloadSession& session_;
  DeviceList& list_;
  device::DeviceAccess& access_;
  UserInterface& ui_;
  const DownloadSettings settings_;
  const DownloadHooks hooks_;
  Done done_;
  qint32 hours_ = 0;
  // The entries as they were when the run began: what happens meanwhile
  // cannot change what is downloaded.
  std::vector<DeviceEntry> selected_;
  size_t next_ = 0;
  DownloadRunResult result_;
};

void DownloadSession::Runner::Begin() {
  hours_ = settings::LeadingInteger(settings_.hoursText);
  if (settings_.mode == kDownloadLastHours && (hours_ < kMinDownloadHours || hours_ > kMaxDownloadHours)) {
    Message(kTextHoursOutOfRange);
    EndEarly(DownloadEnd::BadHours);
    return;
  }
  // Storing the term syncs the settings store to disk, which a busy disk can
  // make slow: it goes on beside the run's start.
  const auto storeTerm = [mode = settings_.mode, hoursText = settings_.hoursText] {
    DownloadPrefs::setTermWay(mode);
    DownloadPrefs::setTermHours(hoursText);
  };
  session_.ResetStatus();
  if (hooks_.querySelection) hooks_.querySelection();

  for (const DeviceEntry& entry : list_) {
    if (entry.selected != 0) selected_.push_back(entry);
  }
  if (selected_.empty()) {
    if (settings_.rememberTerm) OffThread(storeTerm, [] {});
    Message(kTextSelectLoggers);
    EndEarly(DownloadEnd::NothingSelected);
    return;
  }

  session_.SetRunActive(true);
  if (hooks_.suspendPolling) hooks_.suspendPolling();
  emit session_.runStarted(static_cast<int>(selected_.size()));
  if (!settings_.rememberTerm) {
    NextLogger();
    return;
  }
  // The first logger's path reads the same store (one file under one lock):
  // the run goes on once the term is in.
  OffThread(storeTerm, [this] { NextLogger(); });
}

void DownloadSession::Runner::OffThread(std::function<void()> work, std::function<void()> then) {
  if (!access_.UsesWorker()) {
    work();
    then();
    return;
  }
  DownloadSession* session = &session_;
  // The pool waits for its work before the session goes, so the session is
  // there when the work hands `then` back; a session gone by the time the
  // event loop gets to it drops it.
  session_.disk_.start([session, work = std::move(work), then = std::move(then)] {
    work();
    QMetaObject::invokeMethod(session, then, Qt::QueuedConnection);
  });
}

void DownloadSession::Runner::NextLogger() {
  if (next_ >= selected_.size()) {
    End(true);
    return;
  }
  const DeviceEntry& entry = selected_[next_++];
  const int total = static_cast<int>(selected_.size());
  const std::optional<QString> path =
      DecideDownloadPath(entry, QDateTime::currentSecsSinceEpoch(), ui_, settings_.nameWay, settings_.folderOverride);
  if (!path) {
    Message(kTextDownloadCancelled);
    result_.end = DownloadEnd::NameCancelled;
    result_.cancelled = true;
    End(false);
    return;
  }
  session_.StartLogger(result_.handled + 1, total, entry, *path);
  ++result_.handled;

  LoggerWork work{entry, *path, settings_.mode, hours_, settings_.askRecordCount, settings_.giveUpMs};
  auto outcome = std::make_shared<LoggerOutcome>();
  device::DeviceAccess* access = &access_;
  std::shared_ptr<Shared> shared = session_.shared_;
  access_.RunCommand(
      [access, shared, work = std::move(work), outcome] { *outcome = DownloadLogger(*access, *shared, work); },
      &session_,
      [this, &entry, path = *path, outcome](bool ran) {
        if (!ran) {
          // The busy message has been shown.
          result_.end = DownloadEnd::Busy;
          End(false);
          return;
        }
        LoggerDone(entry, path, *outcome);
      });
}

void DownloadSession::Runner::LoggerDone(const DeviceEntry& entry, const QString& path, const LoggerOutcome& outcome) {
  if (outcome.transfer > 0) {
    if (outcome.written) {
      result_.files.append(path);
    } else {
      result_.writeFailed = true;
      if (!outcome.writeError.isEmpty()) result_.writeErrors.insert(path, outcome.writeError);
      Message(kTextSaveFailed);
      Message(kTextNoFileNoGraph, MessageIcon::Error);
    }
  }

  result_.lastResult = outcome.transfer;
  const int32_t code = outcome.recNum != KVAQ50_OK ? outcome.recNum : outcome.transfer;
  if (outcome.recNum == KVAQ50_OK && outcome.transfer == KVAQ50_ERR_NO_DATA) {
    ui_.ShowMessage(Notice(kTextNoRecordedData, entry.DeviceNameText()), MessageIcon::None, MessageButtons::Ok);
  } else if (outcome.recNum != KVAQ50_OK || outcome.transfer < 0) {
    result_.failures.Add(entry.serial, code);
  }
  emit session_.loggerFinished(entry, code);

  if (outcome.transfer == KVAQ50_ERR_CANCELLED) {
    result_.end = DownloadEnd::TransferCancelled;
    result_.cancelled = true;
    End(true);
    return;
  }
  NextLogger();
}

void DownloadSession::Runner::End(bool finished) {
  if (finished) {
    if (!result_.failures.empty()) {
      if (result_.lastResult == KVAQ50_ERR_CANCELLED) {
        Message(kTextDownloadCancelled);
      } else {
        access_.ShowErrorReport(result_.failures);
      }
    } else if (result_.lastResult != KVAQ50_ERR_NO_DATA) {
      Message(kTextDownloadDone, MessageIcon::Information);
    }
  }

  session_.SetRunActive(false);
  if (hooks_.resumePolling) hooks_.resumePolling();
  emit session_.runEnded();
  if (finished && settings_.autoGraph && hooks_.openFiles && !result_.files.isEmpty()) hooks_.openFiles(result_.files);

  // Last: `done` may start the next run, which lets this one go.
  Done done = std::move(done_);
  const DownloadRunResult result = std::move(result_);
  session_.RunOver();
  if (done) done(result);
}

void DownloadSession::Runner::EndEarly(DownloadEnd end) {
  result_.end = end;
  Done done = std::move(done_);
  const DownloadRunResult result = std::move(result_);
  session_.RunOver();
  if (done) done(result);
}

LoggerOutcome DownloadSession::Runner::DownloadLogger(device::DeviceAccess& access, Shared& shared,
                                                      const LoggerWork& work) {
  LoggerOutcome outcome;
  // The PC's time just before the transfer: the file's start time is counted
  // from it.
  const qint64 time = QDateTime::currentSecsSinceEpoch();
  const DeviceEntry& entry = work.entry;
  // Without the record count query the library fills up to its memory size.
  uint16_t held = KVAQ50_MAX_RECORDS;
  if (work.askRecordCount) {
    outcome.recNum = access.GetRecNum(entry.serial, &held);
    if (outcome.recNum != KVAQ50_OK) return outcome;
  }

  DisplayTotal displayTotal;
  displayTotal.fromHeader = !work.askRecordCount;
  displayTotal.records = held;
  uint16_t count = 0;  // all records
  if (work.mode == kDownloadLastHours) {
    const int interval = bytes::LeReader(entry.table).U16(table::kInterval);
    if (interval != 0) {
      const int64_t wanted = int64_t{kSecondsPerHour / interval} * work.hours;
      count = static_cast<uint16_t>(std::min<int64_t>(wanted, KVAQ50_MAX_RECORDS));
      displayTotal.wanted = wanted;
      displayTotal.records = static_cast<int>(std::min<int64_t>(wanted, held));
    }
  }

  TransferBuffers buffers;
  buffers.id = entry.serial;
  buffers.count = count;
  // The library fills up to `count` records when a count is given, and up to
  // the number it reported otherwise: the arrays hold whichever is larger.
  const size_t capacity = std::max<size_t>(held, count) + kArraySpare;
  buffers.ch1.assign(capacity, 0);
  buffers.ch2.assign(capacity, 0);
  buffers.ch3.assign(capacity, 0);

  outcome.transfer = Transfer(access, shared, buffers, displayTotal, work.giveUpMs);
  if (outcome.transfer <= 0) return outcome;

  const int32_t received = outcome.transfer;
  shared.Post([received](DownloadSession& session) { emit session.progress(1, 1, received, received); });
  const auto n = static_cast<size_t>(received);
  outcome.written = datafile::WriteDownloadFile(
      work.path, buffers.header, FieldText(entry.ch1Name.data()), FieldText(entry.ch2Name.data()),
      FieldText(entry.ch3Name.data()), entry.DeviceNameBytes(), received, std::span<const uint16_t>(buffers.ch1).first(n),
      std::span<const uint16_t>(buffers.ch2).first(n), std::span<const uint16_t>(buffers.ch3).first(n), time,
      work.hours, &outcome.writeError);
  return outcome;
}

int32_t DownloadSession::Runner::Transfer(device::DeviceAccess& access, Shared& shared, TransferBuffers& buffers,
                                          DisplayTotal displayTotal, int giveUpMs) {
  shared.cancelRequested = false;
  shared.currentLogger = buffers.id;
  const Clock::time_point started = Clock::now();
  std::thread transfer([&access, &buffers] {
    const int32_t result = access.GetRecData(buffers.id, buffers.ch1.data(), buffers.ch2.data(), buffers.ch3.data(),
                                             buffers.header.data(), buffers.count);
    std::lock_guard<std::mutex> hold(buffers.mutex);
    buffers.result = result;
    buffers.done = true;
    buffers.ended.notify_all();
  });

  bool gaveUp = false;
  while (!buffers.WaitForEnd(kProgressStep)) {
    if (shared.cancelRequested) access.CancelDownload(buffers.id);
    uint16_t blocksTotal = 0;
    uint16_t blocksDone = 0;
    if (access.GetRcvStatus(buffers.id, &blocksTotal, &blocksDone) == KVAQ50_OK && blocksTotal != 0) {
      displayTotal.TakeHeld(buffers.header);
      const int records = displayTotal.records;
      shared.Post([blocksDone, blocksTotal, records](DownloadSession& session) {
        emit session.progress(blocksDone, blocksTotal, blocksDone * kRecordsShownPerBlock, records);
      });
    }
    if (Clock::now() - started > std::chrono::milliseconds(giveUpMs)) {
      gaveUp = true;
      break;
    }
  }

  if (gaveUp) {
    // Given up: the transfer must end before its arrays go. The cancel is
    // repeated, since one sent before the transfer began would be forgotten.
    do {
      access.CancelDownload(buffers.id);
    } while (!buffers.WaitForEnd(kProgressStep));
  }
  transfer.join();
  shared.currentLogger = 0;

  const bool userCancelled = shared.cancelRequested.exchange(false);
  // A transfer stopped only because the run gave up is a time-out, not the
  // user's cancel, and must not end the run.
  if (gaveUp && !userCancelled) return kDownloadTimedOut;
  return buffers.result;
}

DownloadHooks PollingHooksFor(DeviceDetection& detection) {
  DownloadHooks hooks;
  hooks.suspendPolling = [&detection] { detection.SuspendPolling(); };
  hooks.resumePolling = [&detection] { detection.ResumePolling(); };
  return hooks;
}

// ---- The session's runs ---------------------------------------------------------
// (here, where the runner is known)

DownloadSession::DownloadSession(DeviceList& list, device::DeviceAccess& access, QObject* parent)
    : QObject(parent), list_(list), access_(access), shared_(std::make_shared<Shared>(this)) {
  disk_.setMaxThreadCount(1);
}

DownloadSession::~DownloadSession() {
  // A job that is still running (the program ends during a transfer) stops
  // soon and tells nobody.
  if (run_) Cancel();
  shared_->Forget();
  disk_.waitForDone();
}

bool DownloadSession::Start(const DownloadSettings& settings, const DownloadHooks& hooks, Done done) {
  if (run_) return false;
  ended_.reset();
  run_ = std::make_unique<Runner>(*this, settings, hooks, std::move(done));
  run_->Begin();
  return true;
}

void DownloadSession::RunOver() { ended_ = std::move(run_); }

}  // namespace aq50
