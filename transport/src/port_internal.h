// What the transport keeps about one open port and about the ports it knows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "aq50/serial_transport.h"

namespace aq50::transport {

// Where a port number leads right now.
struct PortLocation {
  std::string devicePath;      // what open() is given
  std::string statusFilePath;  // virtual port: its COM<n>.status file
  std::string usbInterfacePath;  // real bridge: sysfs folder of its USB interface ("" when unknown)
  bool isVirtual = false;
};

// Resolves a port number: a virtual COM<n> entry first, then a real bridge
// that the registry has numbered. Empty when the number leads nowhere now.
std::optional<PortLocation> LocatePort(int32_t port);

struct Port {
  int fd = -1;
  int32_t number = 0;
  PortLocation location;
};

// Reads the status byte of a real bridge through the kernel's gpiochip.
int32_t ReadGpioLatchStatus(const std::string& usbInterfacePath, uint8_t* status);

// Parses a status byte as written in a status file: decimal or 0x-hex, 0..255,
// surrounding white space allowed.
std::optional<uint8_t> ParseStatusText(const std::string& text);

}  // namespace aq50::transport
