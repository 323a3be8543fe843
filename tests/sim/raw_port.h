// Raw byte access to a virtual logger's port, for testing the logger without
// the link library: frames are built and read here by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace aq50::test {

using Bytes = std::vector<uint8_t>;

uint16_t Sum16(const Bytes& bytes, std::size_t count);
// A request frame: [0x01, cmd, sub, length (LE), data, sum (LE)].
Bytes RequestFrame(uint8_t cmd, uint8_t sub, const Bytes& data = {});
// Recomputes the last two bytes as the sum of the others.
void FixSum(Bytes& frame);

// Fields of a reply frame; checks nothing by itself.
struct ReplyView {
  explicit ReplyView(const Bytes& f) : frame(f) {}
  const Bytes& frame;
  uint8_t cmd() const { return frame.at(1); }
  uint8_t status() const { return frame.at(2); }
  std::size_t lengthField() const { return frame.at(3) | (frame.at(4) << 8); }
  Bytes data() const { return Bytes(frame.begin() + 5, frame.end() - 2); }
  bool sumOk() const {
    const std::size_t n = frame.size();
    return n >= 7 && Sum16(frame, n - 2) == (frame[n - 2] | (frame[n - 1] << 8));
  }
  // Well formed: start byte, length field matching the bytes, right sum.
  bool wellFormed() const {
    return frame.size() >= 7 && frame[0] == 0x01 && lengthField() == frame.size() - 7 && sumOk();
  }
};

class RawPort {
 public:
  static constexpr int kTimeoutMs = 10000;

  // Opens the port in raw mode and drops whatever was waiting in it.
  explicit RawPort(const std::string& path);
  ~RawPort();
  RawPort(const RawPort&) = delete;
  RawPort& operator=(const RawPort&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void Write(const Bytes& bytes);
  void Send(uint8_t cmd, uint8_t sub, const Bytes& data = {}) { Write(RequestFrame(cmd, sub, data)); }
  // Reads exactly n bytes; fewer only when the time-out passes or the port goes away.
  Bytes Read(std::size_t n);
  // Reads one frame as its length field announces it.
  Bytes ReadFrame();
  Bytes Exchange(uint8_t cmd, uint8_t sub, const Bytes& data = {}) {
    Send(cmd, sub, data);
    return ReadFrame();
  }
  // Waits until the port reports a hang-up (the logger was unplugged).
  bool WaitHangUp();

 private:
  int fd_ = -1;
};

// Polls until pred() holds or 10 s pass; returns the last result.
template <typename Pred>
bool Eventually(Pred pred);

}  // namespace aq50::test

#include <chrono>
#include <thread>

template <typename Pred>
bool aq50::test::Eventually(Pred pred) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}
