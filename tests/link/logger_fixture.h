// A virtual logger on its own pty and port folder, identified through the
// public interface, for the end-to-end tests of the link library.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KvAq50Com.h"
#include "sim_logger.h"

namespace aq50::linktest {

// An ID that no test identifies.
inline constexpr uint32_t kUnknownId = 0x0BADF00D;

class LoggerTest : public ::testing::Test {
 protected:
  // Starts a logger with these options; replaces a running one.
  void StartLogger(const test::SimOptions& options = {}) {
    sim_.reset();
    sim_ = std::make_unique<test::SimLogger>(dir_.path(), options);
  }
  // Identifies the running logger; id() is then its ID.
  void Identify() {
    uint16_t model = 0;
    char name[33] = {};
    id_ = 0;
    ASSERT_EQ(KvAq50Com_GetConctMachInfo(sim_->com(), &id_, &model, name), KVAQ50_OK);
  }
  void StartAndIdentify(const test::SimOptions& options = {}) {
    StartLogger(options);
    ASSERT_NO_FATAL_FAILURE(Identify());
    ASSERT_EQ(id_, options.id);
  }
  // The data bytes of the last request with this command, as the logger saw them (hex).
  std::string LastData(uint8_t command) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", command);
    return sim().Control(std::string("last ") + text);
  }

  test::SimLogger& sim() { return *sim_; }
  uint32_t id() const { return id_; }
  const std::string& portDir() const { return dir_.path(); }

 private:
  test::PortDir dir_;
  std::unique_ptr<test::SimLogger> sim_;
  uint32_t id_ = 0;
};

// Bytes as the logger's control channel shows them: upper-case hex digits.
inline std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

// The control reply to "last" for a request that carried these data bytes.
inline std::string Sent(const std::vector<uint8_t>& bytes) { return "ok " + Hex(bytes); }

// Parses hex digits (as in "get table") into bytes.
inline std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Options for a logger with this ID.
inline test::SimOptions WithId(uint32_t id) {
  test::SimOptions options;
  options.id = id;
  return options;
}

}  // namespace aq50::linktest
