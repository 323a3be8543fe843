// Command-line options of aq50sim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.h"
#include "device_model.h"
#include "faults.h"

namespace aq50sim {

struct Options {
  std::string portDir;
  int com = 1;
  uint32_t id = DeviceModel::kDefaultId;
  Bytes name{'A', 'Q', '5', '0', '-', 'S', 'I', 'M'};
  uint16_t model = wire::kModelAq50;
  std::optional<uint16_t> interval;
  std::optional<std::size_t> records;
  std::string preloadFile;
  bool recording = false;
  std::optional<std::string> status;
  bool paced = false;
  double timeScale = 1.0;
  std::string controlPath;
  std::vector<FaultRule> faults;
  std::string replayFile;  // answer as the logger of this capture
  bool help = false;
};

inline constexpr int kMaxComNumber = 256;

// Parses argv; env is the value of AQ50_PORT_DIR (or null). On failure returns
// false with the reason in *error.
bool ParseOptions(int argc, const char* const* argv, const char* envPortDir, Options* out, std::string* error);
std::string UsageText();

// A bridge status as given by the user: a byte in decimal or 0x-hex, or "bad".
bool ValidStatusText(const std::string& text);

// Reads a preload file: one record a line, three codes (decimal or 0x-hex)
// separated by spaces; empty lines and lines starting with '#' are skipped.
bool ReadPreloadFile(const std::string& path, std::vector<Record>* out, std::string* error);

}  // namespace aq50sim
