/*
 * Keeps the session's state and signals its changes; the runner calls in here, and its Transfer
 * sets the logger ID that Cancel reads.
 */
#include "download_session.h"

#include "download_shared.h"

namespace aq50 {

uint32_t DownloadSession::CurrentLogger() const { return shared_->currentLogger.load(); }

bool DownloadSession::Cancel() {
  const uint32_t id = shared_->currentLogger.load();
  if (id == 0) return false;
  // Transfer's watch repeats the cancel each step while this is set, so one sent too early still
  // takes hold.
  shared_->cancelRequested = true;
  access_.CancelDownload(id);
  return true;
}

void DownloadSession::SetHeld(bool held) {
  // During an active run, changing held_ leaves IsRunning() true, so nothing is emitted.
  const bool was = IsRunning();
  held_ = held;
  if (IsRunning() != was) emit runningChanged(IsRunning());
}

void DownloadSession::SetRunActive(bool active) {
  const bool was = IsRunning();
  runActive_ = active;
  if (IsRunning() != was) emit runningChanged(IsRunning());
}

void DownloadSession::ResetStatus() {
  currentFile_.clear();
  emit statusReset();
}

void DownloadSession::StartLogger(int number, int total, const DeviceEntry& entry, const QString& path) {
  currentFile_ = path;
  emit loggerStarted(number, total, entry, path);
}

}  // namespace aq50
