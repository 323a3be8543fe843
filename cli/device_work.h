// A session's device work runs on the core's device worker, and its outcome
// comes back through the event loop: the tool's thread runs that loop until
// the outcome is in. Where the work ran at once (no worker), it returns at
// once.
#pragma once

#include <QEventLoop>
#include <functional>

namespace aq50::cli {

// Calls start with the function to call once the outcome is in, and returns
// after that call.
template <typename Start>
void AwaitOutcome(Start start) {
  QEventLoop loop;
  bool told = false;
  start(std::function<void()>([&told, &loop] {
    told = true;
    loop.quit();
  }));
  if (!told) loop.exec();
}

}  // namespace aq50::cli
