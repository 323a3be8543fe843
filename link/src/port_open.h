// Opening a logger's port. Opens are serialised process-wide; a caller that
// finds one in progress, or finds the port busy, waits in idle steps.
#pragma once

#include <cstdint>

#include "aq50/serial_transport.h"

namespace aq50::link {

inline constexpr int32_t kBaudRate = 19200;
inline constexpr int32_t kPortBufferSize = 16384;
inline constexpr int kBusyAttempts = 3;

// kOk with *handle set; kErrNotFound when the port cannot be opened;
// kErrPortBusy after three busy answers; any other transport result unchanged.
int32_t OpenPort(int32_t port, transport::Handle* handle);

}  // namespace aq50::link
