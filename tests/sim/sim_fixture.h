// A virtual logger per test, reached through its raw port and its control channel.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "raw_port.h"
#include "sim_logger.h"

namespace aq50::test {

inline uint16_t Le16(const Bytes& b, std::size_t off) { return static_cast<uint16_t>(b.at(off) | (b.at(off + 1) << 8)); }
inline uint32_t Le32(const Bytes& b, std::size_t off) {
  return static_cast<uint32_t>(Le16(b, off)) | (static_cast<uint32_t>(Le16(b, off + 2)) << 16);
}
inline int64_t Le64(const Bytes& b, std::size_t off) {
  return static_cast<int64_t>(static_cast<uint64_t>(Le32(b, off)) | (static_cast<uint64_t>(Le32(b, off + 4)) << 32));
}
inline void PutLe16(Bytes& b, std::size_t off, uint16_t v) {
  b.at(off) = static_cast<uint8_t>(v & 0xFF);
  b.at(off + 1) = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(Bytes& b, std::size_t off, uint32_t v) {
  PutLe16(b, off, static_cast<uint16_t>(v & 0xFFFF));
  PutLe16(b, off + 2, static_cast<uint16_t>(v >> 16));
}
inline Bytes Slice(const Bytes& b, std::size_t off, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(off), b.begin() + static_cast<std::ptrdiff_t>(off + n));
}
inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// CRC-16/MODBUS (initial 0xFFFF, reflected polynomial 0xA001), appended low byte first.
inline Bytes WithModbusCrc(Bytes frame) {
  uint16_t crc = 0xFFFF;
  for (uint8_t b : frame) {
    crc = static_cast<uint16_t>(crc ^ b);
    for (int i = 0; i < 8; ++i) crc = (crc & 1U) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  frame.push_back(static_cast<uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  return frame;
}

class SimTest : public ::testing::Test {
 protected:
  // A logger that crashed or tripped a sanitizer ends with another code.
  void TearDown() override {
    port.reset();
    if (sim) {
      EXPECT_EQ(sim->Stop(), 0) << "aq50sim did not end cleanly";
    }
  }

  void Start(const SimOptions& options = {}) {
    sim = std::make_unique<SimLogger>(dir.path(), options);
    port = std::make_unique<RawPort>(sim->linkPath());
    ASSERT_TRUE(port->ok()) << "cannot open " << sim->linkPath();
  }

  // Checks the reply is a well-formed accepted reply to cmd and returns its data.
  Bytes Ok(uint8_t cmd, uint8_t sub, const Bytes& data = {}) {
    const Bytes reply = port->Exchange(cmd, sub, data);
    const ReplyView v(reply);
    EXPECT_TRUE(v.wellFormed()) << "reply to 0x" << std::hex << int{cmd};
    if (!v.wellFormed()) return {};
    EXPECT_EQ(v.cmd(), cmd);
    EXPECT_EQ(v.status(), 0x06);
    return v.data();
  }

  // The 192-byte settings table, read as the PC reads it.
  Bytes Table() {
    Bytes table;
    for (uint8_t block = 0; block < 3; ++block) {
      const Bytes part = Ok(0x55, block, block == 0 ? Bytes{} : Bytes{0});
      table.insert(table.end(), part.begin(), part.end());
    }
    return table;
  }

  // Reads the header of a transfer of `count` records (0 = all).
  Bytes TransferHeader(uint16_t count) {
    Bytes header;
    const Bytes wanted = {static_cast<uint8_t>((count * 6) & 0xFF), static_cast<uint8_t>((count * 6) >> 8)};
    for (uint8_t block = 0; block < 3; ++block) {
      const Bytes part = Ok(0x40, block, wanted);
      header.insert(header.end(), part.begin(), part.end());
    }
    return header;
  }

  // Records from..to-1 of the preload pattern as they travel: three LE codes each.
  static Bytes PatternBytes(int from, int to) {
    Bytes b;
    for (int i = from; i < to; ++i) {
      const Record r = PatternRecord(i);
      for (uint16_t code : {r.co2, r.temperature, r.humidity}) {
        b.push_back(static_cast<uint8_t>(code & 0xFF));
        b.push_back(static_cast<uint8_t>(code >> 8));
      }
    }
    return b;
  }

  int64_t ControlNumber(const std::string& command) {
    const std::string reply = sim->Control(command);
    EXPECT_EQ(reply.rfind("ok ", 0), 0U) << command << ": " << reply;
    return reply.size() > 3 ? std::stoll(reply.substr(3)) : -1;
  }

  PortDir dir;
  std::unique_ptr<SimLogger> sim;
  std::unique_ptr<RawPort> port;
};

}  // namespace aq50::test
