// A session's device work runs on the core's device worker, and its outcome
// comes back through the event loop: the tool's thread turns that loop until
// the outcome is in. Where the work ran at once (no worker), it returns at
// once.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>

namespace aq50::cli {

inline void WaitForOutcome(const bool& told) {
  while (!told) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace aq50::cli
