// Fault injection: which reply goes wrong, and how.
//
// A fault is written as comma-separated key=value pairs, e.g.
//   kind=bad-sum,cmd=0x41,skip=2,count=2
// keys: kind (required), cmd, sub, skip (matching requests let through first),
// count (matching requests faulted after that; 0 = for ever), value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.h"

namespace aq50sim {

enum class FaultKind {
  kNoAnswer,     // answer nothing
  kBadStart,     // byte 0 is value (default 0x02) instead of 0x01
  kBadCmd,       // byte 1 is value (default the command + 1)
  kStatus,       // status byte is value (default 0x15); the request is refused, no data
  kLenField,     // length field one too high, sum right over what is sent
  kBadSum,       // sum one too high
  kShort,        // last byte missing
  kWrongLength,  // one data byte less, length field and sum consistent
  kLong,         // one data byte more, length field and sum consistent
  kSeq,          // block sequence number skips one (block requests only)
  kOverstate,    // header announces value more bytes and the blocks carry them (header requests only)
  kModbusCrc,    // the embedded sensor reply carries a wrong CRC (sensor requests only)
  kUnplug,       // the logger vanishes once value blocks of the transfer have gone out
};

struct FaultRule {
  FaultKind kind = FaultKind::kNoAnswer;
  std::optional<uint8_t> cmd;
  std::optional<uint8_t> sub;
  uint32_t skip = 0;
  uint32_t count = 1;
  std::optional<uint32_t> value;
};

// Parses a fault; on failure returns nothing and says why in *error.
std::optional<FaultRule> ParseFaultRule(std::string_view text, std::string* error);
std::string_view FaultKindName(FaultKind kind);
std::string DescribeFault(const FaultRule& rule);

// Parses a number written in decimal or with a 0x prefix in hexadecimal.
std::optional<uint64_t> ParseNumber(std::string_view text);

class FaultTable {
 public:
  void Add(const FaultRule& rule) { entries_.push_back(Entry{rule, 0, 0}); }
  void Clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

  // Counts the request against every matching fault and returns the one to
  // apply, if any. blocksSent: blocks of the current transfer already sent.
  std::optional<FaultRule> Take(uint8_t cmd, uint8_t sub, std::size_t blocksSent);

 private:
  struct Entry {
    FaultRule rule;
    uint32_t seen;
    uint32_t fired;
  };
  std::vector<Entry> entries_;
};

// Applies a fault that deforms a finished reply frame; kinds that act
// elsewhere leave the frame as it is.
void DeformFrame(Bytes& frame, const FaultRule& rule);

}  // namespace aq50sim
