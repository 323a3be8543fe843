// The thread that owns link calls handed to it: a job runs there, one after
// the other in the order posted, and its result comes back through a queued
// call on the thread that posted it, so the window's thread neither makes the
// call nor waits for it.
//
// The results go through a relay that lives on the posting thread as long as
// the worker does; the relay hands a result to its receiver only while the
// receiver still exists, so a window closed during a read is simply not told.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <cstdint>
#include <functional>

namespace aq50::device {

class DeviceWorker {
 public:
  using Job = std::function<int32_t()>;
  using Done = std::function<void(int32_t result)>;

  // Starts the thread. Made on the thread that will receive the results.
  DeviceWorker();
  // Runs the jobs still queued, then ends the thread; their results are
  // dropped.
  ~DeviceWorker();
  DeviceWorker(const DeviceWorker&) = delete;
  DeviceWorker& operator=(const DeviceWorker&) = delete;

  // Queues the job. Its result reaches `always` first (on the receiving
  // thread, whether or not the receiver still exists: the lock's release),
  // then `done` while `receiver` exists; a null receiver is always told.
  void Post(Job job, QObject* receiver, Done done, std::function<void()> always = {});

  // The thread the jobs run on.
  const QThread* thread() const { return &thread_; }

 private:
  QThread thread_;
  QObject* runner_;  // lives on thread_, runs the jobs
  QObject relay_;    // lives on the receiving thread, hands results over
};

}  // namespace aq50::device
