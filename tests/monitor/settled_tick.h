// One tick of a monitor, and the read it starts (if any) brought to its end:
// the read runs on the device worker and reports back through the event loop.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include "monitor_session.h"

namespace aq50::monitor::test_support {

inline void SettledTick(MonitorSession& monitor) {
  monitor.Tick();
  QElapsedTimer waited;
  waited.start();
  while (monitor.IsReading() && waited.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
}

}  // namespace aq50::monitor::test_support
