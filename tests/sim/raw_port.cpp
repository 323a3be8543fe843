/*
 * Exchanges raw bytes with a serial port, building request frames and collecting replies by their
 * length field. RequestFrame lays out header and data and has FixSum fill the last two bytes from
 * Sum16. RawPort opens its descriptor without blocking, so Write and Read wait in poll, with
 * kTimeoutMs as the limit. ReadFrame calls Read twice, for the header and for the rest. A time-out
 * or a lost port shows as a short result, not as an error, so callers must check what they get.
 */
#include "raw_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace aq50::test {

// The sum wraps at 65536, and a count beyond the end stops at the last byte.
uint16_t Sum16(const Bytes& bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count && i < bytes.size(); ++i) sum += bytes[i];
  return static_cast<uint16_t>(sum & 0xFFFF);
}

void FixSum(Bytes& frame) {
  const std::size_t n = frame.size();
  const uint16_t sum = Sum16(frame, n - 2);
  frame[n - 2] = static_cast<uint8_t>(sum & 0xFF);
  frame[n - 1] = static_cast<uint8_t>(sum >> 8);
}

Bytes RequestFrame(uint8_t cmd, uint8_t sub, const Bytes& data) {
  Bytes f = {0x01, cmd, sub, static_cast<uint8_t>(data.size() & 0xFF), static_cast<uint8_t>(data.size() >> 8)};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(0);
  f.push_back(0);
  FixSum(f);
  return f;
}

RawPort::RawPort(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  termios tio{};
  ::tcgetattr(fd_, &tio);
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B19200);
  ::cfsetospeed(&tio, B19200);
  ::tcsetattr(fd_, TCSANOW, &tio);
  ::tcflush(fd_, TCIOFLUSH);
}

RawPort::~RawPort() {
  if (fd_ >= 0) ::close(fd_);
}

void RawPort::Write(const Bytes& bytes) {
  std::size_t done = 0;
  while (fd_ >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else {
      // Nothing was accepted: wait for room, and give up silently on a time-out or hang-up.
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, kTimeoutMs) <= 0 || (p.revents & (POLLHUP | POLLERR))) return;
    }
  }
}

Bytes RawPort::Read(std::size_t n) {
  Bytes out;
  // One deadline covers the whole read, so bytes trickling in do not extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  while (fd_ >= 0 && out.size() < n) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    uint8_t chunk[4096];
    const ssize_t got = ::read(fd_, chunk, std::min(sizeof(chunk), n - out.size()));
    if (got > 0) {
      out.insert(out.end(), chunk, chunk + got);
    } else if (got == 0 || (p.revents & POLLHUP)) {
      break;
    }
  }
  return out;
}

Bytes RawPort::ReadFrame() {
  Bytes frame = Read(5);
  if (frame.size() < 5) return frame;
  // The length counts the data only; two sum bytes follow.
  const std::size_t length = frame[3] | (frame[4] << 8);
  const Bytes rest = Read(length + 2);
  frame.insert(frame.end(), rest.begin(), rest.end());
  return frame;
}

bool RawPort::WaitHangUp() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      if (p.revents & (POLLHUP | POLLERR)) return true;
      // Waiting bytes are discarded, or poll would keep returning at once.
      uint8_t scratch[256];
      const ssize_t n = ::read(fd_, scratch, sizeof(scratch));
      if (n == 0) return true;
    }
  }
  return false;
}

}  // namespace aq50::test
