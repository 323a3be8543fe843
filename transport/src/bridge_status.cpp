// The bridge status byte. A ready logger holds bit 3 of the bridge's GPIO
// latch high; a virtual port keeps the byte in its COM<n>.status file.
#include <dirent.h>
#include <fcntl.h>
#include <linux/gpio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "capture_hooks.h"
#include "port_internal.h"

namespace aq50::transport {

namespace {
constexpr uint8_t kReadyLogger = 0x08;
constexpr unsigned kReadyLine = 3;
}  // namespace

std::optional<uint8_t> ParseStatusText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t\r\n");
  const std::string t = text.substr(first, last - first + 1);
  const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
  const std::string digits = hex ? t.substr(2) : t;
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return std::nullopt;
    value = value * (hex ? 16u : 10u) + d;
  }
  if (value > 255) return std::nullopt;
  return static_cast<uint8_t>(value);
}

int32_t ReadGpioLatchStatus(const std::string& usbInterfacePath, uint8_t* status) {
  // The bridge driver registers its GPIOs as a gpiochip below the USB interface.
  std::string chip;
  if (DIR* dir = usbInterfacePath.empty() ? nullptr : opendir(usbInterfacePath.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (std::strncmp(e->d_name, "gpiochip", 8) == 0) {
        chip = e->d_name;
        break;
      }
    }
    closedir(dir);
  }
  // No gpiochip (or no right to open it): the bridge offers no way to read the
  // latch, so the logger is taken as ready rather than made unusable.
  if (chip.empty()) {
    *status = kReadyLogger;
    return kOk;
  }
  const int fd = ::open(("/dev/" + chip).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *status = kReadyLogger;
    return kOk;
  }
  gpio_v2_line_request request{};
  request.offsets[0] = kReadyLine;
  request.num_lines = 1;
  std::strncpy(request.consumer, "aq50", sizeof request.consumer - 1);
  // No direction flag: the line is taken as it is, so reading it changes nothing.
  request.config.flags = 0;
  if (ioctl(fd, GPIO_V2_GET_LINE_IOCTL, &request) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EINVAL || err == ENODEV) {  // the chip has no such line
      *status = kReadyLogger;
      return kOk;
    }
    return kErrStatusRead;
  }
  gpio_v2_line_values values{};
  values.mask = 1;
  const int rc = ioctl(request.fd, GPIO_V2_LINE_GET_VALUES_IOCTL, &values);
  ::close(request.fd);
  ::close(fd);
  if (rc != 0) return kErrStatusRead;
  *status = static_cast<uint8_t>((values.bits & 1u) << kReadyLine);
  return kOk;
}

namespace {

int32_t ReadStatus(Handle handle, uint8_t* status) {
  if (!handle->location.isVirtual) return ReadGpioLatchStatus(handle->location.usbInterfacePath, status);
  struct stat st {};
  if (stat(handle->location.statusFilePath.c_str(), &st) != 0 && errno == ENOENT) {
    *status = kReadyLogger;
    return kOk;
  }
  std::ifstream in(handle->location.statusFilePath);
  if (!in) return kErrStatusRead;
  std::stringstream text;
  text << in.rdbuf();
  const auto value = ParseStatusText(text.str());
  if (!value) return kErrStatusRead;
  *status = *value;
  return kOk;
}

}  // namespace

int32_t ReadBridgeStatus(Handle handle, uint8_t* status) {
  if (!handle || !status) return kErrBadArgument;
  const int32_t rc = ReadStatus(handle, status);
  CaptureStatus(handle->number, rc, rc == kOk ? *status : uint8_t{0});
  return rc;
}

}  // namespace aq50::transport
