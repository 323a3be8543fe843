// Ending cleanly when the session ends or someone asks: SIGTERM, SIGINT and
// SIGHUP quit the event loop, so the tray icon goes, the window link closes
// and the lock is released as on the menu's exit command.
#pragma once

namespace aq50::launcher {

// Call once, after the application object exists. False when the signals
// could not be routed (the default action then ends the program).
bool QuitOnTerminationSignals();

}  // namespace aq50::launcher
