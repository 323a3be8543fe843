/*
 * Tracks the state of a download run and announces its changes as signals.
 */
#include "download_session.h"

namespace aq50 {

DownloadSession::DownloadSession(DeviceList& list, device::DeviceAccess& access, QObject* parent)
    : QObject(parent), list_(list), access_(access) {}

DownloadSession::~DownloadSession() = default;

void DownloadSession::SetHeld(bool held) {
  // Two flags feed IsRunning(), so lowering held_ during an active run emits nothing.
  const bool was = IsRunning();
  held_ = held;
  if (IsRunning() != was) emit runningChanged(IsRunning());
}

void DownloadSession::SetRunActive(bool active) {
  const bool was = IsRunning();
  runActive_ = active;
  if (IsRunning() != was) emit runningChanged(IsRunning());
}

bool DownloadSession::Cancel() {
  const uint32_t id = currentLogger_.load();
  if (id == 0) return false;
  // The run clears this flag before it publishes currentLogger_, so a request made after seeing a
  // non-zero ID survives that reset.
  cancelRequested_ = true;
  access_.CancelDownload(id);
  return true;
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
