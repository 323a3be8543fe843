/*
 * Reads a text capture into a script of requests with their timed replies, then checks incoming
 * bytes against that script. ParseReplay works in two passes: the first collects events, ports and
 * varying fields, the second picks one port and builds the steps. ReplayMatcher buffers what Feed
 * receives and compares it with the step at next_, moving on when a whole request has matched.
 * Check reports a request that stopped halfway, and Pending names the one still expected. The
 * first mismatch is final: its text is kept and later Feed and Check calls return kMismatch.
 */
#include "replay.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "faults.h"
#include "frame.h"

namespace aq50sim {

namespace {

// The capture's first line; the logger keeps its own copy of it, as of every wire fact.
constexpr char kMagic[] = "aq50-capture 1";
// A captured status with this value is not stored, so script.status stays as it was.
constexpr uint8_t kReadyStatus = 0x08;
constexpr std::size_t kFrameHeader = 5;  // start byte, command, sub-code, length
constexpr std::size_t kFrameSum = 2;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Exactly two characters are required, and the added prefix makes ParseNumber read them as
// hexadecimal: "10" is 16.
std::optional<uint8_t> HexByte(const std::string& text) {
  if (text.size() != 2) return std::nullopt;
  const auto v = ParseNumber("0x" + text);
  if (!v || *v > 0xFF) return std::nullopt;
  return static_cast<uint8_t>(*v);
}

// The sign is taken off first because ParseNumber returns an unsigned number. Limiting the
// magnitude to INT64_MAX keeps both the cast and the negation from overflowing.
std::optional<int64_t> Integer(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const bool negative = text[0] == '-';
  const auto v = ParseNumber(negative ? text.substr(1) : text);
  if (!v || *v > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  return negative ? -static_cast<int64_t>(*v) : static_cast<int64_t>(*v);
}

// Byte list for messages, such as "01 41 06", with "nothing" for an empty one.
std::string Spaced(std::span<const uint8_t> bytes) {
  const std::string hex = ToHex(bytes);
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    if (i != 0) out.push_back(' ');
    out += hex.substr(i, 2);
  }
  return out.empty() ? "nothing" : out;
}

// "command 0x41 sub 0x06" when the bytes look like a request, else nothing.
std::string Describe(std::span<const uint8_t> bytes) {
  // Three bytes are needed because the sub-code is read at index 2. The empty result lets callers
  // append it without a test.
  if (bytes.size() < 3 || bytes[0] != 0x01) return {};
  char text[48];
  std::snprintf(text, sizeof text, " (command 0x%02X, sub 0x%02X)", bytes[1], bytes[2]);
  return text;
}

// Flags the request bytes that may differ from the capture. Field offsets count from the start of
// the data: offset 2 and width 4 flag request bytes 7 to 10. A request under 7 bytes, or with
// another start byte, gets no flags and must match exactly.
void MarkVarying(ReplayStep& step, const std::vector<VaryingField>& fields) {
  // Sized before the early return, because the matcher reads a flag for each request byte it
  // compares.
  step.varying.assign(step.request.size(), false);
  const Bytes& r = step.request;
  if (r.size() < kFrameHeader + kFrameSum || r[0] != 0x01) return;
  const std::size_t dataLength = r.size() - kFrameHeader - kFrameSum;
  bool any = false;
  for (const VaryingField& f : fields) {
    if (f.command != r[1]) continue;
    // Clipping at dataLength keeps a field that is too wide from spilling into the sum.
    for (std::size_t i = f.offset; i < f.offset + f.width && i < dataLength; ++i) {
      step.varying[kFrameHeader + i] = true;
      any = true;
    }
  }
  // The sum follows the fields; it is checked on its own instead.
  if (any) step.varying[r.size() - 2] = step.varying[r.size() - 1] = true;
}

bool AnyVarying(const ReplayStep& step) {
  for (bool v : step.varying) {
    if (v) return true;
  }
  return false;
}

}  // namespace

bool ParseReplay(const std::string& text, int com, ReplayScript* out, std::string* error) {
  struct Event {
    int64_t timeUs;
    int port;
    std::vector<std::string> words;  // the event and its arguments
    int line;
  };
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool sawMagic = false;
  std::vector<VaryingField> varying;
  std::vector<Event> events;
  std::set<int> ports;
  // number is captured by reference, so the second pass can set it to an event's line and still
  // get the right line in the message.
  const auto fail = [&](const std::string& why) {
    *error = "capture line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // Lets a capture with CRLF line ends pass the exact comparison with the first line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    if (!sawMagic) {
      if (line != kMagic) {
        *error = "not a capture (its first line is not \"" + std::string(kMagic) + "\")";
        return false;
      }
      sawMagic = true;
      continue;
    }
    if (words[0] == "varying") {
      const auto cmd = words.size() == 4 ? ParseNumber(words[1]) : std::nullopt;
      const auto offset = words.size() == 4 ? ParseNumber(words[2]) : std::nullopt;
      const auto width = words.size() == 4 ? ParseNumber(words[3]) : std::nullopt;
      if (!cmd || *cmd > 0xFF || !offset || *offset > 0xFFFF || !width || *width > 0xFFFF) {
        return fail("varying COMMAND OFFSET WIDTH");
      }
      // Fields are applied only in the second pass, so a varying line also covers requests written
      // above it.
      varying.push_back(VaryingField{static_cast<uint8_t>(*cmd), *offset, *width});
      continue;
    }
    const auto time = Integer(words[0]);
    if (!time) continue;  // a header line (program, timezone, ...)
    if (words.size() < 3 || words[1].rfind("COM", 0) != 0) return fail("expected TIME COM<n> EVENT");
    const auto port = ParseNumber(words[1].substr(3));
    if (!port || *port < 1 || *port > 256) return fail("bad port " + words[1]);
    ports.insert(static_cast<int>(*port));
    // After this words[0] is the event name; the size check above guarantees that it exists.
    words.erase(words.begin(), words.begin() + 2);
    events.push_back(Event{*time, static_cast<int>(*port), std::move(words), number});
  }
  if (!sawMagic) {
    *error = "not a capture (it is empty)";
    return false;
  }
  ReplayScript script;
  // The requested port wins if the capture has it. Otherwise a lone port is used whatever its
  // number: asking for 1 with a capture of COM3 alone replays COM3.
  if (ports.count(com) != 0) {
    script.port = com;
  } else if (ports.size() == 1) {
    script.port = *ports.begin();
  } else if (ports.empty()) {
    *error = "the capture holds no exchange";
    return false;
  } else {
    std::string list;
    for (int p : ports) list += (list.empty() ? "COM" : ", COM") + std::to_string(p);
    *error = "the capture holds several ports (" + list + "): choose one with --com";
    return false;
  }
  // Reply delays count from the request, not from the previous chunk: a write at 5000 with replies
  // at 7000 and 9000 gives 2000 and 4000.
  int64_t requestTime = 0;
  bool statusSeen = false;
  for (const Event& e : events) {
    if (e.port != script.port) continue;
    number = e.line;
    const std::string& kind = e.words[0];
    if (kind == "write" || kind == "rx") {
      // A write carries its result before the bytes, an rx does not.
      const std::size_t first = kind == "write" ? 2 : 1;
      if (kind == "write" && e.words.size() < 2) return fail("write RESULT BYTES");
      Bytes bytes;
      for (std::size_t i = first; i < e.words.size(); ++i) {
        const auto b = HexByte(e.words[i]);
        if (!b) return fail("bad byte " + e.words[i]);
        bytes.push_back(*b);
      }
      if (kind == "write") {
        const auto rc = Integer(e.words[1]);
        if (!rc) return fail("write RESULT BYTES");
        // A write that failed reached no logger.
        if (*rc <= 0 || bytes.empty()) continue;
        ReplayStep step;
        step.request = std::move(bytes);
        step.line = e.line;
        MarkVarying(step, varying);
        script.steps.push_back(std::move(step));
        requestTime = e.timeUs;
      } else if (!script.steps.empty()) {
        // Bytes before the first request came unasked; a replay does not invent them.
        script.steps.back().reply.push_back(ReplayChunk{std::max<int64_t>(0, e.timeUs - requestTime), bytes});
      }
    } else if (kind == "status" && !statusSeen && e.words.size() >= 2) {
      // Only the first status event with a result counts. A nonzero result becomes "bad";
      // otherwise the value is kept as written in the capture.
      statusSeen = true;
      const auto rc = Integer(e.words[1]);
      if (rc && *rc != 0) {
        script.status = "bad";
      } else if (e.words.size() >= 3) {
        const auto value = ParseNumber(e.words[2]);
        if (value && *value <= 0xFF && *value != kReadyStatus) script.status = e.words[2];
      }
    }
  }
  *out = std::move(script);
  return true;
}

bool LoadReplay(const std::string& path, int com, ReplayScript* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  // An empty file leaves this text empty, and ParseReplay then reports it.
  std::ostringstream text;
  text << in.rdbuf();
  return ParseReplay(text.str(), com, out, error);
}

// A non-empty mismatch_ is what marks the replay as ended, so why must never be empty.
ReplayMatcher::Outcome ReplayMatcher::Mismatch(std::string why) {
  mismatch_ = std::move(why);
  return Outcome::kMismatch;
}

// Completes at most one request per call. Surplus bytes stay buffered, and a call with no bytes
// tries them against the next step without renewing the time of the last byte.
ReplayMatcher::Outcome ReplayMatcher::Feed(std::span<const uint8_t> bytes, int64_t nowMs) {
  if (!mismatch_.empty()) return Outcome::kMismatch;
  if (!bytes.empty()) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    lastByteMs_ = nowMs;
  }
  return Step();
}

ReplayMatcher::Outcome ReplayMatcher::Step() {
  if (buffer_.empty()) return Outcome::kWaiting;
  const std::string came = Spaced(buffer_);
  if (next_ == script_.steps.size()) {
    return Mismatch("request " + std::to_string(next_ + 1) + ": the capture holds no more requests, came " + came +
                    Describe(buffer_));
  }
  const ReplayStep& step = script_.steps[next_];
  const std::string where = "request " + std::to_string(next_ + 1) + " of " + std::to_string(total()) +
                            " (capture line " + std::to_string(step.line) + ")";
  // Comparing the part that has arrived reports a wrong byte at once instead of waiting for the
  // rest.
  const std::size_t n = std::min(buffer_.size(), step.request.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!step.varying[i] && buffer_[i] != step.request[i]) {
      // Cut to the length of this request, so bytes of a following one do not appear in the
      // message.
      const std::span<const uint8_t> got(buffer_.data(), std::min(buffer_.size(), std::max(step.request.size(), i + 1)));
      return Mismatch(where + " differs at byte " + std::to_string(i) + ": expected " + Spaced(step.request) +
                      Describe(step.request) + ", came " + Spaced(got) + Describe(got));
    }
  }
  if (buffer_.size() < step.request.size()) return Outcome::kWaiting;
  // This view points into buffer_ and is invalid after the erase below.
  const std::span<const uint8_t> request(buffer_.data(), step.request.size());
  // With varying fields the captured sum no longer applies, so the sum is recomputed from the
  // bytes that came. Without them the loop has already compared it literally.
  if (AnyVarying(step)) {
    const uint16_t sum = Sum16(request.first(request.size() - kFrameSum));
    if (GetLe16(request, request.size() - kFrameSum) != sum) {
      return Mismatch(where + " has a wrong frame sum: came " + Spaced(request) + Describe(request));
    }
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(step.request.size()));
  // matched_ gets the index of the step just finished, while next_ moves to the one after it.
  matched_ = next_++;
  return Outcome::kMatched;
}

// Meant for calls without new bytes: a request begun but silent for kStallMs since its last byte
// becomes a mismatch. An empty buffer never times out, so the pause between requests may be of any
// length.
ReplayMatcher::Outcome ReplayMatcher::Check(int64_t nowMs) {
  if (!mismatch_.empty()) return Outcome::kMismatch;
  if (!buffer_.empty() && next_ < script_.steps.size() && nowMs - lastByteMs_ >= kStallMs) {
    const ReplayStep& step = script_.steps[next_];
    return Mismatch("request " + std::to_string(next_ + 1) + " of " + std::to_string(total()) + " (capture line " +
                    std::to_string(step.line) + ") came only in part: expected " + Spaced(step.request) +
                    Describe(step.request) + ", came " + Spaced(buffer_));
  }
  return Outcome::kWaiting;
}

// Empty once every step has matched. It records no mismatch, and numbers count from 1: next_ at 2
// with five steps reads "request 3 of 5".
std::string ReplayMatcher::Pending() const {
  if (next_ >= script_.steps.size()) return {};
  const ReplayStep& step = script_.steps[next_];
  return "request " + std::to_string(next_ + 1) + " of " + std::to_string(total()) + " (capture line " +
         std::to_string(step.line) + ") never came: expected " + Spaced(step.request) + Describe(step.request);
}

}  // namespace aq50sim
