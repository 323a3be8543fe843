// Serial I/O on a tty: raw 8N1, an exclusive lock per open, reads that return
// as soon as the expected bytes are in.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "capture_hooks.h"
#include "port_internal.h"

namespace aq50::transport {

namespace {

// Opens, configures, reads, writes and closes a tty, handing callers a heap-allocated Port as the
// Handle. OpenComm locates the device, opens it, takes the lock and sets the line before it builds
// the Port, so a failed open leaves the caller's handle untouched. The descriptor stays
// non-blocking, and WriteComm and ReadCommWait do their waiting in poll against a steady-clock
// deadline. The reason for a failed open is kept per thread, so it must be read on the thread that
// called OpenComm, before its next call.
thread_local int tLastOpenError = 0;

// Returns 0 for a rate outside the table, which OpenComm rejects before it touches the device.
speed_t SpeedFor(int32_t baud) {
  switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
  }
}

int32_t Configure(int fd, speed_t speed) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return kErrConfigure;
  cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE | CRTSCTS);
  // CLOCAL ignores the modem control lines, so a cable without carrier detect still works; CREAD
  // turns the receiver on.
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return kErrConfigure;
  if (tcsetattr(fd, TCSANOW, &tio) != 0) return kErrConfigure;
  return kOk;
}

using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds, so 0.6 ms left gives 0: WriteComm then gives up, while
// ReadCommWait polls without blocking until the deadline has really passed.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

int LastOpenSystemError() { return tLastOpenError; }

namespace {

int32_t OpenPort(int32_t port, int32_t baud, Handle* handle) {
  tLastOpenError = 0;
  if (!handle) return kErrBadArgument;
  const speed_t speed = SpeedFor(baud);
  if (speed == 0) return kErrBadArgument;
  const auto location = LocatePort(port);
  if (!location) {
    tLastOpenError = ENOENT;
    return kErrCannotOpen;
  }
  const int fd = ::open(location->devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    tLastOpenError = errno;
    // A bridge that went without its event being seen: look again next time.
    if (!location->isVirtual && (errno == ENOENT || errno == ENODEV || errno == ENXIO)) BridgeListChanged();
    // TIOCEXCL set by another program shows as EBUSY: the port is held.
    return errno == EBUSY ? kErrBusy : kErrCannotOpen;
  }
  if (!isatty(fd)) {
    ::close(fd);
    tLastOpenError = ENOTTY;
    return kErrCannotOpen;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    tLastOpenError = err;
    return err == EWOULDBLOCK ? kErrBusy : kErrCannotOpen;
  }
  if (const int32_t rc = Configure(fd, speed); rc != kOk) {
    tLastOpenError = errno;
    ::close(fd);
    return rc;
  }
  auto* p = new Port;
  p->fd = fd;
  p->number = port;
  p->location = *location;
  *handle = p;
  return kOk;
}

}  // namespace

int32_t OpenComm(int32_t port, int32_t /*rxBufferSize*/, int32_t /*txBufferSize*/, int32_t baud, Handle* handle) {
  const int32_t rc = OpenPort(port, baud, handle);
  CaptureOpen(port, rc);
  return rc;
}

int32_t FlushComm(Handle handle, int32_t which) {
  if (!handle) return 0;
  const int32_t rc = tcflush(handle->fd, which == 1 ? TCIFLUSH : TCOFLUSH) == 0 ? 1 : 0;
  CaptureFlush(handle->number, which, rc);
  return rc;
}

namespace {

int32_t WriteAll(Handle handle, const uint8_t* bytes, int32_t count) {
  // A frame is small; a tty that cannot take it within a second is stuck.
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  int32_t sent = 0;
  while (sent < count) {
    const ssize_t n = ::write(handle->fd, bytes + sent, static_cast<size_t>(count - sent));
    if (n > 0) {
      sent += static_cast<int32_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return kErrSendFailed;
    pollfd pfd{handle->fd, POLLOUT, 0};
    const int left = RemainingMs(deadline);
    if (left == 0 || ::poll(&pfd, 1, left) <= 0 || (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) return kErrSendFailed;
  }
  return sent;
}

}  // namespace

int32_t WriteComm(Handle handle, const uint8_t* bytes, int32_t count) {
  if (!handle || (!bytes && count > 0) || count < 0) return kErrBadArgument;
  const int32_t rc = WriteAll(handle, bytes, count);
  CaptureWrite(handle->number, bytes, count, rc);
  return rc;
}

int32_t ReadCommWait(Handle handle, int32_t firstWaitMs, uint8_t* buffer, int32_t expected, int32_t gapWaitMs,
                     IdleFn idle, void* idleContext) {
  if (!handle || !buffer || expected < 0) return kErrBadArgument;
  int32_t got = 0;
  auto deadline = Clock::now() + std::chrono::milliseconds(firstWaitMs > 0 ? firstWaitMs : 0);
  while (got < expected) {
    int wait = RemainingMs(deadline);
    // With an idle function the caller's loop gets a turn every few milliseconds.
    if (idle && wait > 2) wait = 2;
    pollfd pfd{handle->fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, wait);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      if (pfd.revents & POLLIN) {
        const ssize_t n = ::read(handle->fd, buffer + got, static_cast<size_t>(expected - got));
        if (n > 0) {
          CaptureReceived(handle->number, buffer + got, static_cast<int32_t>(n));
          got += static_cast<int32_t>(n);
          deadline = Clock::now() + std::chrono::milliseconds(gapWaitMs > 0 ? gapWaitMs : 0);
          continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;  // the device went away
        if (n == 0) break;
      } else if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
        break;  // hung up: nothing more will come
      }
    }
    if (idle) idle(idleContext);
    if (Clock::now() >= deadline) break;
  }
  CaptureReadEnd(handle->number, got, expected, firstWaitMs, gapWaitMs);
  return got;
}

int32_t CloseComm(Handle handle) {
  if (!handle) return 0;
  CaptureClose(handle->number);
  flock(handle->fd, LOCK_UN);
  ::close(handle->fd);
  delete handle;
  return 0;
}

}  // namespace aq50::transport
