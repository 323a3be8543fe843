// What a download session shares with the device jobs of its runs (private to
// app/download/).
#pragma once

#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "download_session.h"

namespace aq50 {

// The session's side of what its device jobs share. A job may outlive the
// session (the worker runs what it holds when the program ends): it reaches
// the session only through Post, which drops what comes after the session
// has gone.
struct DownloadSession::Shared {
  explicit Shared(DownloadSession* owner) : session(owner), home(owner->thread()) {}

  // Hands `call` to the session's thread: at once when the caller is on it,
  // else through its event loop, in the order posted.
  void Post(std::function<void(DownloadSession&)> call) {
    if (QThread::currentThread() == home) {
      // Only this thread lets the session go, so it needs no lock to look.
      if (session != nullptr) call(*session);
      return;
    }
    std::lock_guard<std::mutex> hold(mutex);
    if (session == nullptr) return;
    DownloadSession* target = session;
    QMetaObject::invokeMethod(target, [target, call = std::move(call)] { call(*target); }, Qt::QueuedConnection);
  }
  // On the session's thread, as the session goes.
  void Forget() {
    std::lock_guard<std::mutex> hold(mutex);
    session = nullptr;
  }

  std::atomic<uint32_t> currentLogger{0};
  // A cancel asked for during the current transfer. The link library forgets
  // a cancel that arrives before the transfer has begun, so the transfer's
  // watch repeats it at every progress step until the transfer has ended.
  std::atomic<bool> cancelRequested{false};

 private:
  // Held while another thread hands a call over, so the session cannot go
  // meanwhile; a call it has posted is dropped with the session.
  std::mutex mutex;
  DownloadSession* session;
  QThread* const home;  // the session's thread
};

}  // namespace aq50
