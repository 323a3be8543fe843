// Waiting for the outcome of an operation of the application's sessions. The
// core hands device work to its worker, and the outcome comes back through
// the event loop; a command of this tool has nothing else to do meanwhile, so
// it turns the loop until the outcome is there (at once when the work ran on
// this thread before the call returned).
#pragma once

#include <QEventLoop>

namespace aq50::cli {

class OutcomeWait {
 public:
  // The outcome is there.
  void Arrived() {
    arrived_ = true;
    loop_.quit();
  }
  // Returns once Arrived has been called.
  void Wait() {
    if (!arrived_) loop_.exec();
  }

 private:
  bool arrived_ = false;
  QEventLoop loop_;
};

}  // namespace aq50::cli
