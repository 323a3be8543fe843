// What the port registry knows about the loggers' bridge ports, for the device
// poll's port count and for telling the user about a bridge the program may not use.
#pragma once

#include <QStringList>
#include <vector>

namespace aq50::device {

// The highest port number that belongs to a logger's bridge right now: the
// virtual COM<n> ports of the port folder and the numbered USB bridges with the
// configured vendor and product id. 0 when there is none, -1 when the registry
// cannot be asked.
int HighestBridgePort();
// The numbers of every port that belongs to a logger's bridge right now, in
// order; the same ports HighestBridgePort looks at. Opens no device.
std::vector<int> BridgePortNumbers();

// Device paths of the loggers' bridges that are plugged in but that this
// program has no right to open (on Linux: the user is not in the group that
// owns the serial device, dialout on most systems). Covers the same ports as
// HighestBridgePort; a virtual COM<n> port is given as the device its link
// leads to. Sorted; empty when every bridge there can be opened, or none is.
// Opens no device.
QStringList BridgeDevicesWithoutAccess();

// What a user calls a port: "COM<n>" for a virtual port of the port folder,
// the device path ("/dev/ttyUSB0") for a USB bridge, and "COM<n>" when the
// number leads nowhere right now.
QString PortName(int port);
// The device behind a port number: the link of the port folder or the USB
// bridge's device node; empty when the number leads nowhere right now.
QString PortDevicePath(int port);

}  // namespace aq50::device
