// The corpus's adjustment: a one-point CO2 adjustment (400 ppm read, 420 ppm
// true) of the one logger of the port folder, as the adjustment dialog sends
// it, from the logger's detection to its history written back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aq50::test {

inline constexpr uint32_t kAdjustedLogger = 0x00A5C006;

struct AdjustmentOutcome {
  bool found = false;  // the detection listed the logger
  std::vector<std::string> messages;
  bool adjusted = false;
  int16_t slope = 0, intercept = 0;  // the entry's channel 1 coefficients afterwards
};

// Runs it over AQ50_PORT_DIR; with capture given, the exchange goes there.
AdjustmentOutcome RunCo2OnePointAdjustment(const std::string& capture = {});

}  // namespace aq50::test
