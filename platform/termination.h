// Ending cleanly at log-out or when someone asks: SIGTERM, SIGINT and
// SIGHUP are turned into a call on the event loop, so a program ends as on
// its own exit command (its windows store their state, its window link
// closes, its single-instance lock is released) instead of dying.
#pragma once

#include <functional>

namespace aq50::platform {

// Call once, after the application object exists; the handler runs on the
// event loop's thread, once per signal that arrives. False when the signals
// could not be routed (the default action then ends the program).
bool OnTerminationSignals(std::function<void()> handler);

}  // namespace aq50::platform
