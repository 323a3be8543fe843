// The logger's request parser and responder fed with arbitrary bytes, in-process
// (so the sanitizer build sees every access): nothing crashes, every reply is a
// well-formed frame, and a good request after noise is still found.
#include <gtest/gtest.h>

#include <random>

#include "device_model.h"
#include "faults.h"
#include "frame.h"
#include "responder.h"

namespace aq50sim {
namespace {

constexpr double kNow = 1.7e9;

bool WellFormed(const Bytes& f) {
  if (f.size() < 7 || f[0] != 0x01) return false;
  const std::size_t length = f[3] | (f[4] << 8);
  if (length + 7 != f.size()) return false;
  return Sum16(std::span<const uint8_t>(f).first(f.size() - 2)) == (f[f.size() - 2] | (f[f.size() - 1] << 8));
}

Bytes Frame(uint8_t cmd, uint8_t sub, const Bytes& data) {
  Bytes f = {0x01, cmd, sub, static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(0);
  f.push_back(0);
  RefreshSum(f);
  return f;
}

TEST(SimCoreFuzz, ArbitraryRequestsGetWellFormedRepliesOrNone) {
  const uint8_t name[] = {'F', 'U', 'Z', 'Z'};
  DeviceModel model(0x1234, 1124, name);
  model.Preload({PatternRecord(0), PatternRecord(1), PatternRecord(2)}, kNow);
  FaultTable faults;
  Responder responder(model, faults);
  std::mt19937 rng(20240607);
  const uint8_t commands[] = {0x20, 0x21, 0x32, 0x33, 0x34, 0x35, 0x37, 0x38, 0x39, 0x3A, 0x3D, 0x40, 0x41,
                              0x50, 0x51, 0x55, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0xA6, 0x00, 0xFF};
  for (int i = 0; i < 20000; ++i) {
    Request r;
    r.cmd = commands[rng() % std::size(commands)];
    r.sub = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 3);
    r.data.resize(rng() % 130);
    for (auto& b : r.data) b = static_cast<uint8_t>(rng());
    // Now and then a request of a length a handler takes, so the writes happen too.
    if (i % 3 == 0) r.data.resize(std::array<std::size_t, 7>{0, 1, 2, 12, 16, 42, 80}[rng() % 7]);
    const Reply reply = responder.Handle(r, kNow + i);
    if (!reply.frame.empty()) {
      ASSERT_TRUE(WellFormed(reply.frame)) << "command 0x" << std::hex << int{r.cmd};
      EXPECT_EQ(reply.frame[1], r.cmd);
    }
  }
}

TEST(SimCoreFuzz, NoiseNeverHidesTheNextGoodRequest) {
  std::mt19937 rng(7);
  const Bytes good = Frame(0x35, 0, {});
  for (int round = 0; round < 2000; ++round) {
    FrameReader reader;
    int64_t now = round * 1000;
    Bytes noise(rng() % 300);
    for (auto& b : noise) b = static_cast<uint8_t>(rng() % 4 == 0 ? 0x01 : rng());
    reader.Feed(noise, now);
    while (reader.Next(now)) {
    }
    now += 5;
    reader.Feed(good, now);
    // The good request comes out at once, or once the noise in front of it has gone stale.
    std::optional<Request> last;
    for (int64_t t : {now, now + FrameReader::kDefaultStaleMs}) {
      while (auto r = reader.Next(t)) last = r;
    }
    ASSERT_TRUE(last.has_value()) << "round " << round;
    EXPECT_EQ(last->cmd, 0x35) << "round " << round;
    EXPECT_EQ(reader.buffered(), 0U);
  }
}

}  // namespace
}  // namespace aq50sim
