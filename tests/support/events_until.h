// Waiting in a test for work that comes back through the event loop (the
// device worker's outcomes, queued signals): the events of the calling thread
// are delivered until the condition holds or a generous bound has passed.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace aq50::test {

inline constexpr int kGenerousEventWaitMs = 30000;

// Returns whether the condition holds in the end.
template <typename Condition>
bool EventsUntil(Condition condition, int boundMs = kGenerousEventWaitMs) {
  QElapsedTimer waited;
  waited.start();
  while (!condition() && waited.elapsed() < boundMs) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return condition();
}

}  // namespace aq50::test
