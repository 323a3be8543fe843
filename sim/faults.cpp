/*
 * Turns fault text into rules, decides for each request whether a rule fires, and damages finished
 * reply frames accordingly. ParseFaultRule checks a rule completely before it can be added to a
 * FaultTable. Take keeps the counters for skipped and faulted requests and returns at most one
 * rule, which DeformFrame can apply to the reply. Kinds that do not alter a finished frame pass
 * through DeformFrame without effect.
 */
#include "faults.h"

#include <array>
#include <charconv>
#include <utility>

#include "frame.h"
#include "wire.h"

namespace aq50sim {

namespace {

struct KindName {
  FaultKind kind;
  std::string_view name;
};

// Parsing and printing both search this list, so a kind left out of it cannot be written in a rule
// and prints as a question mark.
constexpr std::array<KindName, 13> kKinds{{
    {FaultKind::kNoAnswer, "no-answer"},
    {FaultKind::kBadStart, "bad-start"},
    {FaultKind::kBadCmd, "bad-cmd"},
    {FaultKind::kStatus, "status"},
    {FaultKind::kLenField, "len-field"},
    {FaultKind::kBadSum, "bad-sum"},
    {FaultKind::kShort, "short"},
    {FaultKind::kWrongLength, "wrong-length"},
    {FaultKind::kLong, "long"},
    {FaultKind::kSeq, "seq"},
    {FaultKind::kOverstate, "overstate"},
    {FaultKind::kModbusCrc, "modbus-crc"},
    {FaultKind::kUnplug, "unplug"},
}};

constexpr uint8_t kDefaultBadStart = 0x02;

// Kinds that only make sense for one command; they match that command alone.
std::optional<uint8_t> ImpliedCommand(FaultKind kind) {
  switch (kind) {
    case FaultKind::kSeq: return wire::kCmdGetBlock;
    case FaultKind::kOverstate: return wire::kCmdGetHeader;
    case FaultKind::kModbusCrc: return wire::kCmdSensor;
    default: return std::nullopt;
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string Hex2(unsigned v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string{"0x"} + kDigits[(v >> 4) & 0xF] + kDigits[v & 0xF];
}

}  // namespace

// The whole text has to be a number: "0x1F" gives 31 and "010" gives 10, while "12a", "-1", a bare
// "0x" and values beyond 64 bits give nothing.
std::optional<uint64_t> ParseNumber(std::string_view text) {
  text = Trim(text);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string_view FaultKindName(FaultKind kind) {
  for (const auto& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return "?";
}

std::optional<FaultRule> ParseFaultRule(std::string_view text, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<FaultRule> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  FaultRule rule;
  bool haveKind = false;
  // Takes one item per pass. Empty items are skipped, so a trailing comma does no harm, and a key
  // given twice keeps its last value.
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = Trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (item.empty()) continue;
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) return fail("expected key=value: " + std::string(item));
    const std::string_view key = Trim(item.substr(0, eq));
    const std::string_view val = Trim(item.substr(eq + 1));
    if (key == "kind") {
      bool found = false;
      for (const auto& k : kKinds) {
        if (k.name == val) {
          rule.kind = k.kind;
          found = true;
        }
      }
      if (!found) return fail("unknown kind: " + std::string(val));
      haveKind = true;
      continue;
    }
    const auto number = ParseNumber(val);
    if (!number) return fail("not a number: " + std::string(item));
    if (key == "cmd" || key == "sub") {
      if (*number > 0xFF) return fail(std::string(key) + " is one byte: " + std::string(val));
      (key == "cmd" ? rule.cmd : rule.sub) = static_cast<uint8_t>(*number);
    } else if (key == "skip" || key == "count" || key == "value") {
      if (*number > UINT32_MAX) return fail("too large: " + std::string(item));
      const auto v = static_cast<uint32_t>(*number);
      if (key == "skip") rule.skip = v;
      else if (key == "count") rule.count = v;
      else rule.value = v;
    } else {
      return fail("unknown key: " + std::string(key));
    }
  }
  if (!haveKind) return fail("kind=... is required");
  // Checked after the loop because the keys may come in any order, as in "cmd=0x41,kind=seq".
  // Without a cmd the implied one is filled in, so Take needs no special case.
  if (const auto implied = ImpliedCommand(rule.kind)) {
    if (rule.cmd && *rule.cmd != *implied) {
      return fail(std::string(FaultKindName(rule.kind)) + " applies to command " + Hex2(*implied) + " only");
    }
    rule.cmd = implied;
  }
  // For these kinds the value replaces a single byte, so a larger one is refused here instead of
  // being cut down later.
  if ((rule.kind == FaultKind::kBadStart || rule.kind == FaultKind::kBadCmd ||
       rule.kind == FaultKind::kStatus) && rule.value && *rule.value > 0xFF) {
    return fail("value is one byte for this kind");
  }
  return rule;
}

// The result is in the form ParseFaultRule reads, with the defaults spelled out, for example
// "kind=short,skip=0,count=1".
std::string DescribeFault(const FaultRule& rule) {
  std::string s = "kind=" + std::string(FaultKindName(rule.kind));
  if (rule.cmd) s += ",cmd=" + Hex2(*rule.cmd);
  if (rule.sub) s += ",sub=" + Hex2(*rule.sub);
  s += ",skip=" + std::to_string(rule.skip) + ",count=" + std::to_string(rule.count);
  if (rule.value) s += ",value=" + std::to_string(*rule.value);
  return s;
}

// With skip=2 and count=2, matching requests 1 and 2 pass, 3 and 4 are faulted, and later ones
// pass again. The earliest added rule that is ready wins. The loop still runs on after that, so
// that later rules count this request towards their own skip.
std::optional<FaultRule> FaultTable::Take(uint8_t cmd, uint8_t sub, std::size_t blocksSent) {
  std::optional<FaultRule> chosen;
  for (auto& e : entries_) {
    const FaultRule& s = e.rule;
    if (s.cmd && *s.cmd != cmd) continue;
    if (s.sub && *s.sub != sub) continue;
    // Tested before the counters, so requests made before enough blocks have gone out do not use
    // up the skip.
    if (s.kind == FaultKind::kUnplug && blocksSent < s.value.value_or(0)) continue;
    if (s.count != 0 && e.fired >= s.count) continue;
    if (e.seen < s.skip) {
      ++e.seen;
      continue;
    }
    // A rule that loses to an earlier one keeps its count and can take over once that one is used
    // up.
    if (!chosen) {
      ++e.fired;
      chosen = s;
    }
  }
  return chosen;
}

// Expects a frame whose length field matches its data, as BuildFrame makes it. Kinds that change
// bytes before the sum refresh it, so the receiver meets just the intended error and not a bad sum
// as well.
void DeformFrame(Bytes& frame, const FaultRule& rule) {
  if (frame.size() < wire::kFrameOverhead) return;
  const std::size_t length = GetLe16(frame, 3);
  switch (rule.kind) {
    case FaultKind::kBadStart:
      frame[0] = static_cast<uint8_t>(rule.value.value_or(kDefaultBadStart));
      RefreshSum(frame);
      break;
    case FaultKind::kBadCmd:
      // Wraps within the byte: command 0xFF becomes 0x00.
      frame[1] = static_cast<uint8_t>(rule.value.value_or((frame[1] + 1U) & 0xFFU));
      RefreshSum(frame);
      break;
    case FaultKind::kLenField:
      // Only the field changes: with 16 data bytes it says 17 while 16 are sent.
      PutLe16(frame, 3, static_cast<uint16_t>(length + 1));
      RefreshSum(frame);
      break;
    case FaultKind::kBadSum: {
      const std::size_t at = frame.size() - wire::kSumSize;
      // The sum is left unrefreshed on purpose here, and 0xFFFF wraps to 0.
      PutLe16(frame, at, static_cast<uint16_t>(GetLe16(frame, at) + 1U));
      break;
    }
    case FaultKind::kShort:
      frame.pop_back();
      break;
    case FaultKind::kWrongLength:
      // A reply without data has no data byte to lose and goes out unchanged.
      if (length == 0) break;
      frame.erase(frame.begin() + static_cast<std::ptrdiff_t>(wire::kHeaderSize + length - 1));
      PutLe16(frame, 3, static_cast<uint16_t>(length - 1));
      RefreshSum(frame);
      break;
    case FaultKind::kLong:
      // The extra zero goes in ahead of the sum, becoming the last data byte.
      frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(wire::kHeaderSize + length), uint8_t{0});
      PutLe16(frame, 3, static_cast<uint16_t>(length + 1));
      RefreshSum(frame);
      break;
    default:
      break;
  }
}

}  // namespace aq50sim
