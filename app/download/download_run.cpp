#include "download_run.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "KvAq50Com.h"
#include "device_detection.h"
#include "download_session.h"
#include "aq50/le_bytes.h"
#include "download_prefs.h"
#include "string_table.h"
#include "wait.h"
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
constexpr int kProgressStepMs = 500;

// The buffers of one transfer, handed to the worker. The worker writes the
// arrays, the header and the result, then sets done; the run reads them only
// after it has joined the worker, except the header, which the library has
// written before it reports the transfer as running.
struct DownloadJob {
  uint32_t id = 0;
  uint16_t count = 0;
  std::vector<uint16_t> ch1, ch2, ch3;
  std::array<uint8_t, datafile::kDownloadHeaderSize> header{};
  std::atomic<int32_t> result{kDownloadTimedOut};
  std::atomic<bool> done{false};
};

// Keeps events flowing for up to ms, or until the job is done.
void WaitForJob(const DownloadJob& job, int ms) { device::WaitFor(job.done, ms); }

QByteArray FieldText(const char* field) { return QByteArray(field); }

// The records the progress counts towards: what the logger holds (or, for
// the last N hours, what is wanted of it). Without the record count query the
// transfer's header tells what it holds, once the transfer runs.
struct DisplayTotal {
  int records = 0;
  int64_t wanted = -1;  // the last N hours' records, -1 for all
  bool fromHeader = false;

  // Reads the header the worker wrote before the library counted the
  // transfer as running (so it may be read once the status says so).
  void TakeHeld(std::span<const uint8_t, datafile::kDownloadHeaderSize> header) {
    if (!fromHeader) return;
    fromHeader = false;
    const int held = bytes::LeReader(header).U16(table::kBytesHeld) / table::kBytesPerRecord;
    records = wanted < 0 ? held : static_cast<int>(std::min<int64_t>(wanted, held));
  }
};

struct LoggerResult {
  int32_t recNum = 0;                   // result of the record count query
  int32_t transfer = kDownloadTimedOut;  // result of the transfer
};

}  // namespace

class DownloadSession::Runner {
 public:
  Runner(DownloadSession& session, const DownloadSettings& settings)
      : session_(session),
        list_(session.list_),
        access_(session.access_),
        ui_(session.access_.ui()),
        settings_(settings) {}

  DownloadRunResult Execute(const DownloadHooks& hooks);

 private:
  void Message(int textId, MessageIcon icon = MessageIcon::None) {
    ui_.ShowMessage(Notice(textId), icon, MessageButtons::Ok);
  }
  bool HandleLoggers(const std::vector<DeviceEntry>& selected, DownloadRunResult& result);
  LoggerResult DownloadLogger(const DeviceEntry& entry, qint64 time, const QString& path, DownloadRunResult& result);
  int32_t Transfer(DownloadJob& job, DisplayTotal displayTotal);

  DownloadSession& session_;
  DeviceList& list_;
  device::DeviceAccess& access_;
  UserInterface& ui_;
  const DownloadSettings& settings_;
  qint32 hours_ = 0;
};

DownloadRunResult DownloadSession::Runner::Execute(const DownloadHooks& hooks) {
  DownloadRunResult result;
  hours_ = settings::LeadingInteger(settings_.hoursText);
  if (settings_.mode == kDownloadLastHours && (hours_ < kMinDownloadHours || hours_ > kMaxDownloadHours)) {
    Message(kTextHoursOutOfRange);
    result.end = DownloadEnd::BadHours;
    return result;
  }
  // Storing the term syncs the settings store to disk, which a busy disk can
  // make slow: it goes on beside the run's start, and the run waits for it,
  // with events flowing, once the window is off. (A read of the store on this
  // thread meanwhile would wait for the sync just the same: the store is one
  // file under one lock.)
  std::optional<device::BackgroundWork> termStored;
  if (settings_.rememberTerm) {
    termStored.emplace([mode = settings_.mode, hoursText = settings_.hoursText] {
      DownloadPrefs::setTermWay(mode);
      DownloadPrefs::setTermHours(hoursText);
    });
  }
  session_.ResetStatus();
  if (hooks.querySelection) hooks.querySelection();

  // The entries are taken as they are now: events delivered during the run
  // cannot change what is downloaded.
  std::vector<DeviceEntry> selected;
  for (const DeviceEntry& entry : list_) {
    if (entry.selected != 0) selected.push_back(entry);
  }
  if (selected.empty()) {
    Message(kTextSelectLoggers);
    result.end = DownloadEnd::NothingSelected;
    return result;
  }

  session_.SetRunActive(true);
  if (hooks.suspendPolling) hooks.suspendPolling();
  emit session_.runStarted(static_cast<int>(selected.size()));
  // The window has just been disabled as a whole and repaints in one piece:
  // let that happen before the first logger's work is added to it.
  device::PumpEvents();
  if (termStored) termStored->Finish();

  const bool finished = HandleLoggers(selected, result);
  if (finished) {
    if (!result.failures.empty()) {
      if (result.lastResult == KVAQ50_ERR_CANCELLED) {
        Message(kTextDownloadCancelled);
      } else {
        access_.ShowErrorReport(result.failures);
      }
    } else if (result.lastResult != KVAQ50_ERR_NO_DATA) {
      Message(kTextDownloadDone, MessageIcon::Information);
    }
  }

  session_.SetRunActive(false);
  if (hooks.resumePolling) hooks.resumePolling();
  emit session_.runEnded();
  if (finished && settings_.autoGraph && hooks.openFiles && !result.files.isEmpty()) hooks.openFiles(result.files);
  return result;
}

// False when the run ended early (the save dialog cancelled, the lock busy).
bool DownloadSession::Runner::HandleLoggers(const std::vector<DeviceEntry>& selected, DownloadRunResult& result) {
  const int total = static_cast<int>(selected.size());
  for (const DeviceEntry& entry : selected) {
    const std::optional<QString> path =
        DecideDownloadPath(entry, QDateTime::currentSecsSinceEpoch(), ui_, settings_.nameWay, settings_.folderOverride);
    if (!path) {
      Message(kTextDownloadCancelled);
      result.end = DownloadEnd::NameCancelled;
      result.cancelled = true;
      return false;
    }
    session_.StartLogger(result.handled + 1, total, entry, *path);
    ++result.handled;

    if (!access_.AcquireForCommand()) {
      result.end = DownloadEnd::Busy;
      return false;
    }
    const LoggerResult outcome = DownloadLogger(entry, QDateTime::currentSecsSinceEpoch(), *path, result);
    access_.lock().Release();

    result.lastResult = outcome.transfer;
    const int32_t code = outcome.recNum != KVAQ50_OK ? outcome.recNum : outcome.transfer;
    if (outcome.recNum == KVAQ50_OK && outcome.transfer == KVAQ50_ERR_NO_DATA) {
      ui_.ShowMessage(Notice(kTextNoRecordedData, entry.DeviceNameText()), MessageIcon::None,
                      MessageButtons::Ok);
    } else if (outcome.recNum != KVAQ50_OK || outcome.transfer < 0) {
      result.failures.Add(entry.serial, code);
    }
    emit session_.loggerFinished(entry, code);

    if (outcome.transfer == KVAQ50_ERR_CANCELLED) {
      result.end = DownloadEnd::TransferCancelled;
      result.cancelled = true;
      break;
    }
  }
  return true;
}

LoggerResult DownloadSession::Runner::DownloadLogger(const DeviceEntry& entry, qint64 time, const QString& path,
                                                    DownloadRunResult& result) {
  LoggerResult outcome;
  // Without the record count query the library fills up to its memory size.
  uint16_t held = KVAQ50_MAX_RECORDS;
  if (settings_.askRecordCount) {
    outcome.recNum = access_.GetRecNum(entry.serial, &held);
    if (outcome.recNum != KVAQ50_OK) return outcome;
  }

  DisplayTotal displayTotal;
  displayTotal.fromHeader = !settings_.askRecordCount;
  displayTotal.records = held;
  uint16_t count = 0;  // all records
  if (settings_.mode == kDownloadLastHours) {
    const int interval = bytes::LeReader(entry.table).U16(table::kInterval);
    if (interval != 0) {
      const int64_t wanted = int64_t{kSecondsPerHour / interval} * hours_;
      count = static_cast<uint16_t>(std::min<int64_t>(wanted, KVAQ50_MAX_RECORDS));
      displayTotal.wanted = wanted;
      displayTotal.records = static_cast<int>(std::min<int64_t>(wanted, held));
    }
  }

  DownloadJob job;
  job.id = entry.serial;
  job.count = count;
  // The library fills up to `count` records when a count is given, and up to
  // the number it reported otherwise: the arrays hold whichever is larger.
  const size_t capacity = std::max<size_t>(held, count) + kArraySpare;
  job.ch1.assign(capacity, 0);
  job.ch2.assign(capacity, 0);
  job.ch3.assign(capacity, 0);

  outcome.transfer = Transfer(job, displayTotal);
  if (outcome.transfer <= 0) return outcome;

  emit session_.progress(1, 1, outcome.transfer, outcome.transfer);
  const auto received = static_cast<size_t>(outcome.transfer);
  QString writeError;
  bool written = false;
  // Writing the file ends with a flush to disk: the window keeps running meanwhile.
  device::RunWithEventsFlowing([&] {
    written = datafile::WriteDownloadFile(
        path, job.header, FieldText(entry.ch1Name.data()), FieldText(entry.ch2Name.data()),
        FieldText(entry.ch3Name.data()), entry.DeviceNameBytes(), outcome.transfer,
        std::span<const uint16_t>(job.ch1).first(received), std::span<const uint16_t>(job.ch2).first(received),
        std::span<const uint16_t>(job.ch3).first(received), time, hours_, &writeError);
  });
  if (written) {
    result.files.append(path);
  } else {
    result.writeFailed = true;
    if (!writeError.isEmpty()) result.writeErrors.insert(path, writeError);
    Message(kTextSaveFailed);
    Message(kTextNoFileNoGraph, MessageIcon::Error);
  }
  return outcome;
}

// Runs the transfer on a worker and waits for it with events flowing. Returns
// the worker's result, or kDownloadTimedOut when the give-up time passed (the
// worker is then cancelled and joined first, so its buffers outlive it).
int32_t DownloadSession::Runner::Transfer(DownloadJob& job, DisplayTotal displayTotal) {
  session_.cancelRequested_ = false;
  session_.currentLogger_ = job.id;
  const Clock::time_point started = Clock::now();
  std::thread worker([this, &job] {
    job.result = access_.GetRecData(job.id, job.ch1.data(), job.ch2.data(), job.ch3.data(), job.header.data(),
                                    job.count);
    job.done = true;
    device::WakeApplicationThread();
  });

  bool gaveUp = false;
  while (!job.done) {
    WaitForJob(job, kProgressStepMs);
    if (job.done) break;
    if (session_.cancelRequested_) access_.CancelDownload(job.id);
    uint16_t blocksTotal = 0;
    uint16_t blocksDone = 0;
    if (access_.GetRcvStatus(job.id, &blocksTotal, &blocksDone) == KVAQ50_OK && blocksTotal != 0) {
      displayTotal.TakeHeld(job.header);
      emit session_.progress(blocksDone, blocksTotal, blocksDone * kRecordsShownPerBlock, displayTotal.records);
    }
    if (Clock::now() - started > std::chrono::milliseconds(settings_.giveUpMs)) {
      gaveUp = true;
      break;
    }
  }

  if (!job.done) {
    // Given up: the worker must end before its arrays go. The cancel is
    // repeated, since one sent before the transfer began would be forgotten.
    while (!job.done) {
      access_.CancelDownload(job.id);
      WaitForJob(job, kProgressStepMs);
    }
  }
  worker.join();
  session_.currentLogger_ = 0;

  const bool userCancelled = session_.cancelRequested_.exchange(false);
  // A transfer stopped only because the run gave up is a time-out, not the
  // user's cancel, and must not end the run.
  if (gaveUp && !userCancelled) return kDownloadTimedOut;
  return job.result;
}

DownloadHooks PollingHooksFor(DeviceDetection& detection) {
  DownloadHooks hooks;
  hooks.suspendPolling = [&detection] { detection.SuspendPolling(); };
  hooks.resumePolling = [&detection] { detection.ResumePolling(); };
  return hooks;
}

DownloadRunResult DownloadSession::Run(const DownloadSettings& settings, const DownloadHooks& hooks) {
  Runner runner(*this, settings);
  return runner.Execute(hooks);
}

}  // namespace aq50
