// The replay's matching in-process: which requests count as the recorded
// one (equal bytes, or equal but for the fields the capture marks as
// varying, with a right sum), and what is reported when one does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame.h"
#include "replay.h"

namespace aq50sim {
namespace {

// Builds request and reply frames, writes them out as the text of a capture, and has ParseReplay
// turn that text into a ReplayScript. The parsing tests look at the script or at the reason for a
// refusal; the matching tests give the script to a ReplayMatcher and feed it bursts of bytes. Feed
// reports at most one matched request a call, so a caller goes on with empty bursts until the
// outcome is no longer kMatched. A partial request is held between calls, and Check applies the
// time limit to it.
std::string Hex(const Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// A request frame has the layout of a reply, the sub-code where the status is.
Bytes Frame(uint8_t cmd, uint8_t sub, const Bytes& data) { return BuildFrame(cmd, sub, data); }

// A recording-start request (its start time at data 2..9 varies) and a
// table read, each with an answer.
Bytes StartRequest(uint32_t startTime, uint16_t interval) {
  // 42 data bytes and the 7 of the frame around them (5 before, 2 of sum after) make the 49 that
  // the capture's write line states.
  Bytes data(42, 0);
  data[0] = static_cast<uint8_t>(interval);
  data[1] = static_cast<uint8_t>(interval >> 8);
  // Low byte first: 1700000000 is 0x6553F100, so data 2..5 become 00 F1 53 65. Data 6..9 stay zero
  // but belong to the varying field, which is 8 bytes wide.
  for (int i = 0; i < 4; ++i) data[2 + i] = static_cast<uint8_t>(startTime >> (8 * i));
  return Frame(0x3D, 0, data);
}
const Bytes kTableRead = Frame(0x55, 0, {});

std::string Capture() {
  const Bytes answer = Frame(0x3D, 0x06, {});
  const Bytes table = Frame(0x55, 0x06, Bytes(64, 0xAB));
  return "aq50-capture 1\n"
         "varying 0x3d 2 8\n"
         "program aq50ctl 1.0\n"
         "timezone Asia/Tokyo +0900\n"
         "1000 COM3 open 0\n"
         "1100 COM3 write 49" + Hex(StartRequest(1700000000, 60)) + "\n"
         "201100 COM3 rx" + Hex(answer) + "\n"
         "201200 COM3 read 7 want=7 wait=100/20\n"
         "202000 COM3 write 7" + Hex(kTableRead) + "\n"
         "302000 COM3 rx" + Hex(Bytes(table.begin(), table.begin() + 30)) + "\n"
         "303000 COM3 rx" + Hex(Bytes(table.begin() + 30, table.end())) + "\n"
         "303100 COM3 close\n";
}

TEST(Replay, CaptureBecomesRequestsWithTheirAnswersAndPace) {
  ReplayScript script;
  std::string error;
  // Asks for port 1 although the capture has only COM3: with a single port in the capture, that
  // one is taken whatever number is passed.
  ASSERT_TRUE(ParseReplay(Capture(), 1, &script, &error)) << error;
  EXPECT_EQ(script.port, 3);  // the one port of the capture
  ASSERT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.steps[0].request, StartRequest(1700000000, 60));
  ASSERT_EQ(script.steps[1].reply.size(), 2u);
  // Offsets count from the request's write: 302000 - 202000 = 100000, and 303000 - 202000 = 101000
  // for the second part.
  EXPECT_EQ(script.steps[1].reply[0].offsetUs, 100000);
  EXPECT_EQ(script.steps[1].reply[1].offsetUs, 101000);
  EXPECT_EQ(script.steps[1].reply[1].bytes.size(), 71u - 30u);
}

TEST(Replay, MatchesEqualRequestsAndNamesTheFirstThatDiffers) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplay(Capture(), 3, &script, &error)) << error;
  // The start time differs from the recorded one as well, so the request is not byte for byte
  // equal and its sum has to be checked.
  Bytes badSum = StartRequest(1800000000, 60);
  badSum.back() ^= 0x01;
  Bytes longer = kTableRead;
  longer.push_back(0x01);
  const Bytes start = StartRequest(1700000000, 60);
  // The rest of the first request and the whole second one in a single burst: the matcher has to
  // join the halves and keep what follows for the next match.
  Bytes startRestAndTable(start.begin() + 3, start.end());
  startRestAndTable.insert(startRestAndTable.end(), kTableRead.begin(), kTableRead.end());
  struct Case {
    const char* what;
    std::vector<Bytes> sent;  // each fed as one burst
    bool matchesAll;          // both requests met, nothing left over
    std::string report;       // part of the mismatch report
  };
  // Byte positions in the reports count from 0 over the whole frame: the interval's low byte is
  // data 0, behind five leading bytes, hence byte 5. The extra 01 after the table read is left
  // over once both requests have matched, so it counts as the start of a third.
  const std::vector<Case> cases = {
      {"the recorded bytes", {StartRequest(1700000000, 60), kTableRead}, true, ""},
      {"another start time, the varying field", {StartRequest(1800000000, 60), kTableRead}, true, ""},
      {"the requests split across bursts", {Bytes(start.begin(), start.begin() + 3), startRestAndTable}, true, ""},
      {"another interval, a field that does not vary", {StartRequest(1700000000, 30)}, false,
       "request 1 of 2 (capture line 6) differs at byte 5"},
      {"a varying field with a wrong sum", {badSum}, false, "request 1 of 2 (capture line 6) has a wrong frame sum"},
      {"another command", {StartRequest(1700000000, 60), Frame(0x34, 0, {})}, false,
       "expected 01 55 00 00 00 56 00 (command 0x55, sub 0x00), came 01 34 00 00 00 35 00 (command 0x34, sub 0x00)"},
      {"a request after the last", {StartRequest(1700000000, 60), longer}, false,
       "request 3: the capture holds no more requests, came 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayMatcher matcher(script);
    std::size_t matched = 0;
    auto outcome = ReplayMatcher::Outcome::kWaiting;
    for (const Bytes& burst : c.sent) {
      outcome = matcher.Feed(burst, 0);
      // An empty burst brings out a further request already held from an earlier one; without this
      // loop the second request of a joined burst would go uncounted. matchedStep() counts from 0,
      // so it is compared before the increment.
      while (outcome == ReplayMatcher::Outcome::kMatched) {
        EXPECT_EQ(matcher.matchedStep(), matched);
        ++matched;
        outcome = matcher.Feed({}, 0);
      }
      // Stops here so that a later burst cannot replace the outcome under test.
      if (outcome == ReplayMatcher::Outcome::kMismatch) break;
    }
    EXPECT_EQ(matcher.finished(), c.matchesAll);
    if (c.report.empty()) {
      // A completed replay still answers kWaiting; only finished() tells that every request was
      // met.
      EXPECT_EQ(outcome, ReplayMatcher::Outcome::kWaiting) << matcher.mismatch();
      EXPECT_EQ(matched, 2u);
    } else {
      EXPECT_EQ(outcome, ReplayMatcher::Outcome::kMismatch);
      EXPECT_NE(matcher.mismatch().find(c.report), std::string::npos) << matcher.mismatch();
    }
  }
}

TEST(Replay, APartialRequestThatStallsIsAMismatch) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplay(Capture(), 3, &script, &error)) << error;
  ReplayMatcher matcher(script);
  const Bytes start = StartRequest(1700000000, 60);
  // The second argument is the time in milliseconds. Ten of 49 bytes arrive at 5000, and the limit
  // is inclusive: one millisecond short of kStallMs still waits, exactly kStallMs is a mismatch.
  ASSERT_EQ(matcher.Feed(Bytes(start.begin(), start.begin() + 10), 5000), ReplayMatcher::Outcome::kWaiting);
  EXPECT_EQ(matcher.Check(5000 + ReplayMatcher::kStallMs - 1), ReplayMatcher::Outcome::kWaiting);
  EXPECT_EQ(matcher.Check(5000 + ReplayMatcher::kStallMs), ReplayMatcher::Outcome::kMismatch);
  EXPECT_NE(matcher.mismatch().find("came only in part"), std::string::npos) << matcher.mismatch();
}

TEST(Replay, RefusesWhatIsNoPlayableCapture) {
  const std::string twoPorts = "aq50-capture 1\n1 COM1 write 7" + Hex(kTableRead) + "\n2 COM2 write 7" +
                               Hex(kTableRead) + "\n";
  struct Case {
    std::string text;
    int com;
    std::string reason;
  };
  // Each text breaks one rule and the reason must name it, with the capture's line number where a
  // single line is at fault. Port 3 is in neither line of twoPorts, so it cannot settle which port
  // is meant.
  const std::vector<Case> cases = {
      {"", 1, "not a capture (it is empty)"},
      {"01 55 00 00\n", 1, "not a capture (its first line is not"},
      {"aq50-capture 1\nprogram x 1\n", 1, "the capture holds no exchange"},
      {twoPorts, 3, "several ports (COM1, COM2): choose one with --com"},
      {"aq50-capture 1\n1 COM1 write 7 01 5x\n", 1, "capture line 2: bad byte 5x"},
      {"aq50-capture 1\nvarying 0x3d two 8\n", 1, "capture line 2: varying COMMAND OFFSET WIDTH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ReplayScript script;
    std::string error;
    EXPECT_FALSE(ParseReplay(c.text, c.com, &script, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // The same two-port text is accepted once the number names one of its ports, so the refusal
  // above came from the choice and not from the text.
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplay(twoPorts, 2, &script, &error)) << error;
  EXPECT_EQ(script.port, 2);
}

}  // namespace
}  // namespace aq50sim
