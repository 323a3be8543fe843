#include "device_worker.h"

#include <memory>

namespace aq50::device {

DeviceWorker::DeviceWorker() : runner_(new QObject) {
  thread_.setObjectName(QStringLiteral("device worker"));
  runner_->moveToThread(&thread_);
  thread_.start();
}

DeviceWorker::~DeviceWorker() {
  // Behind the jobs already queued, so each of them still runs.
  QThread* thread = &thread_;
  QMetaObject::invokeMethod(runner_, [thread] { thread->quit(); }, Qt::QueuedConnection);
  thread_.wait();
  delete runner_;
}

void DeviceWorker::Post(Job job, QObject* receiver, Done done, std::function<void()> always) {
  QPointer<QObject> target(receiver);
  const bool guarded = receiver != nullptr;
  QObject* relay = &relay_;
  QMetaObject::invokeMethod(
      runner_,
      [relay, target, guarded, job = std::move(job), done = std::move(done), always = std::move(always)] {
        const int32_t result = job();
        // The relay outlives every job: the worker's destructor waits for them.
        QMetaObject::invokeMethod(
            relay,
            [target, guarded, result, done, always] {
              if (always) always();
              if (done && (!guarded || !target.isNull())) done(result);
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

}  // namespace aq50::device
