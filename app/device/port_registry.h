// What the port registry knows about the loggers' bridge ports, for the device
// poll's port count.
#pragma once

namespace aq50::device {

// The highest port number that belongs to a logger's bridge right now: the
// virtual COM<n> ports of the port folder and the numbered USB bridges with the
// configured vendor and product id. 0 when there is none, -1 when the registry
// cannot be asked.
int HighestBridgePort();

}  // namespace aq50::device
