// Injected faults: each kind deforms exactly what it names, per command and per attempt.
#include <functional>

#include "sim_fixture.h"

namespace aq50::test {
namespace {

// Modbus read request of one register at 0x001F, eight bytes with the CRC at offsets 6 and 7.
// SensorCrcBothWays relies on that layout when it damages byte 7.
const Bytes kSensorRead = WithModbusCrc({0xFE, 0x03, 0x00, 0x1F, 0x00, 0x01});

class SimFaults : public SimTest {};

TEST_F(SimFaults, EachKindDeformsTheReplyAsNamed) {
  Start();
  // The mac-code reply never changes, so every deformation can be computed from it.
  const Bytes clean = port->Exchange(0x35, 0);
  ASSERT_TRUE(ReplyView(clean).wellFormed());
  ASSERT_EQ(clean.size(), 15U);

  // Takes the frame by value, so the edits in a case work on a copy and clean stays intact for the
  // next one.
  auto resummed = [](Bytes f) {
    FixSum(f);
    return f;
  };
  struct Case {
    const char* rule;
    std::function<Bytes(Bytes)> expected;
  };
  // The 15-byte clean frame is a 5-byte head, data at 5 to 12 and the sum at 13 and 14. Cases that
  // edit the head or data do so before resumming, so the sum cannot be a second defect. The
  // bad-sum and short cases skip resumming because the broken or cut sum is the point. For
  // wrong-length the last data byte goes and the length says 7; for long a zero follows the data
  // and it says 9.
  const Case cases[] = {
      {"kind=no-answer", [](Bytes) { return Bytes{}; }},
      {"kind=bad-start", [&](Bytes f) { f[0] = 0x02; return resummed(f); }},
      {"kind=bad-start,value=0x00", [&](Bytes f) { f[0] = 0x00; return resummed(f); }},
      {"kind=bad-cmd,value=0x99", [&](Bytes f) { f[1] = 0x99; return resummed(f); }},
      {"kind=status,value=0x09", [](Bytes) { return RequestFrame(0x35, 0x09); }},
      {"kind=status", [](Bytes) { return RequestFrame(0x35, 0x15); }},
      {"kind=len-field", [&](Bytes f) { f[3] = 9; return resummed(f); }},
      {"kind=bad-sum", [](Bytes f) { f[13] = static_cast<uint8_t>(f[13] + 1); return f; }},
      {"kind=short", [](Bytes f) { f.pop_back(); return f; }},
      {"kind=wrong-length", [&](Bytes f) { f.erase(f.begin() + 12); f[3] = 7; return resummed(f); }},
      {"kind=long", [&](Bytes f) { f.insert(f.begin() + 13, 0); f[3] = 9; return resummed(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    sim->ControlOk(std::string("fault ") + c.rule + ",cmd=0x35");
    const Bytes expected = c.expected(clean);
    port->Send(0x35, 0);
    // The read length comes from the expected frame: 14 bytes for kind=short, 16 for kind=long and
    // none for kind=no-answer.
    EXPECT_EQ(port->Read(expected.size()), expected);
    // The fault was for one request: the next reply is clean, and nothing of the
    // faulty one is left in between.
    EXPECT_EQ(port->Exchange(0x35, 0), clean);
  }
}

TEST_F(SimFaults, FaultsMatchTheirCommandAndLastForTheirCount) {
  SimOptions o;
  // With count=0 the first rule has no end, so all three rounds of the loop go unanswered. The
  // second rule counts requests for 0x39 alone, so the 0x55 traffic before it uses up neither its
  // skip nor its count.
  o.faults = {"kind=no-answer,cmd=0x55,sub=1,count=0", "kind=bad-sum,cmd=0x39,skip=1,count=2"};
  Start(o);
  for (int i = 0; i < 3; ++i) {
    port->Send(0x55, 1, {0});  // never answered
    EXPECT_TRUE(ReplyView(port->Exchange(0x55, 0)).wellFormed()) << "other sub-codes pass";
  }
  const bool sumOk[] = {true, false, false, true};  // skip one, fault two, then done
  for (bool ok : sumOk) EXPECT_EQ(ReplyView(port->Exchange(0x39, 0)).sumOk(), ok);
}

TEST_F(SimFaults, BlockFailsTwiceThenArrives) {
  SimOptions o;
  o.records = 500;
  o.faults = {"kind=bad-sum,cmd=0x41,skip=1,count=2"};
  Start(o);
  TransferHeader(0);
  const Bytes first = port->Exchange(0x41, 0x06);
  ASSERT_TRUE(ReplyView(first).wellFormed());
  // Sub-code 0x06 asks for the next block and 0x15 for the same one again. The skipped request
  // delivered block one; these two both carry block two with a bad sum, which spends the count, so
  // the next 0x15 gets block two intact.
  for (uint8_t sub : {uint8_t{0x06}, uint8_t{0x15}}) {
    const Bytes bad = port->Exchange(0x41, sub);
    EXPECT_EQ(bad.size(), 1024U + 7);
    EXPECT_FALSE(ReplyView(bad).sumOk());
  }
  const Bytes third = port->Exchange(0x41, 0x15);
  ASSERT_TRUE(ReplyView(third).wellFormed());
  EXPECT_EQ(ReplyView(third).status(), static_cast<uint8_t>(ReplyView(first).status() + 1));
  EXPECT_EQ(ReplyView(third).data(), Slice(PatternBytes(0, 500), 1024, 1024));
}

TEST_F(SimFaults, SequenceNumberSkipsOne) {
  SimOptions o;
  o.records = 500;
  // The rule names no command, yet the three header requests must not use up its skip: block one
  // keeps its number and block two is numbered one too high, hence first + 2.
  o.faults = {"kind=seq,skip=1"};
  Start(o);
  TransferHeader(0);
  const uint8_t first = ReplyView(port->Exchange(0x41, 0x06)).status();
  const Bytes second = port->Exchange(0x41, 0x06);
  EXPECT_TRUE(ReplyView(second).wellFormed());
  EXPECT_EQ(ReplyView(second).status(), static_cast<uint8_t>(first + 2));
}

// A lying logger: the header announces more than it holds and the blocks carry the filler.
TEST_F(SimFaults, OverstatedTransferCarriesTheExtraBytes) {
  SimOptions o;
  o.records = 100;
  o.faults = {"kind=overstate,value=600"};
  Start(o);
  const Bytes header = TransferHeader(0);
  // 100 records are 600 bytes. The fault adds 600 to the bytes announced at offset 58, giving
  // 1200, while the bytes held at offset 60 stay at 600. The blocks then split as 1024 + 176.
  EXPECT_EQ(Le16(header, 58), 1200);
  EXPECT_EQ(Le16(header, 60), 600);
  const Bytes a = ReplyView(port->Exchange(0x41, 0x06)).data();
  const Bytes b = ReplyView(port->Exchange(0x41, 0x06)).data();
  ASSERT_EQ(a.size(), 1024U);
  ASSERT_EQ(b.size(), 176U);
  Bytes all = a;
  all.insert(all.end(), b.begin(), b.end());
  EXPECT_EQ(Slice(all, 0, 600), PatternBytes(0, 100));
  EXPECT_EQ(Slice(all, 600, 600), Bytes(600, 0xEE));
}

TEST_F(SimFaults, SensorCrcBothWays) {
  Start();
  sim->ControlOk("fault kind=modbus-crc");
  const Bytes reply = port->Exchange(0xA6, 0, kSensorRead);
  ASSERT_TRUE(ReplyView(reply).wellFormed()) << "the frame itself stays intact";
  const Bytes sensor = ReplyView(reply).data();
  // Register value 180 is sent high byte first, as 0x00 and 0xB4. The CRC follows at offsets 5 and
  // 6, so those two bytes are compared apart from the rest.
  const Bytes good = WithModbusCrc({0xFE, 0x03, 0x02, 0x00, 180});
  EXPECT_EQ(Slice(sensor, 0, 5), Slice(good, 0, 5));
  EXPECT_NE(Slice(sensor, 5, 2), Slice(good, 5, 2));

  // A sensor request with a wrong CRC gets no answer at all.
  Bytes bad = kSensorRead;
  bad[7] ^= 0x01;
  port->Send(0xA6, 0, bad);
  // Had the bad request been answered, that reply would come first and show 0xA6 here.
  EXPECT_EQ(ReplyView(port->Exchange(0x35, 0)).cmd(), 0x35);
}

TEST_F(SimFaults, UnplugsInTheMiddleOfATransferAndComesBack) {
  SimOptions o;
  o.records = 2000;
  o.faults = {"kind=unplug,cmd=0x41,value=2"};
  Start(o);
  TransferHeader(0);
  EXPECT_TRUE(ReplyView(port->Exchange(0x41, 0x06)).wellFormed());
  EXPECT_TRUE(ReplyView(port->Exchange(0x41, 0x06)).wellFormed());
  // Two blocks were allowed through; 2000 records need twelve, so this third request pulls the
  // plug well inside the transfer.
  port->Send(0x41, 0x06);
  EXPECT_TRUE(port->WaitHangUp());
  EXPECT_TRUE(Eventually([&] { return ::access(sim->linkPath().c_str(), F_OK) != 0; }));

  sim->ControlOk("plug");
  // The old descriptor has hung up and does not revive, so the link has to be opened again.
  RawPort again(sim->linkPath());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(ReplyView(again.Exchange(0x41, 0x06)).status(), 0x15) << "the transfer is gone";
  EXPECT_TRUE(ReplyView(again.Exchange(0x55, 0)).wellFormed());
}

TEST_F(SimFaults, BadSpecsAreRefused) {
  Start();
  const char* bad[] = {
      "kind=nope",                  // unknown kind
      "cmd=0x41",                   // no kind
      "kind=seq,cmd=0x33",          // a block fault on another command
      "kind=status,value=300",      // a status is one byte
      "kind=bad-sum,cmd=0x100",     // a command is one byte
      "kind=bad-sum,colour=red",    // unknown key
      "kind=bad-sum,skip=many",     // not a number
  };
  for (const char* rule : bad) {
    EXPECT_EQ(sim->Control(std::string("fault ") + rule).rfind("err ", 0), 0U) << rule;
  }
  EXPECT_EQ(sim->Control("fault kind=no-answer"), "ok kind=no-answer,skip=0,count=1");
  // The rule accepted above is still pending and names no command, so without this it would
  // swallow the next request.
  sim->ControlOk("clear");
  EXPECT_TRUE(ReplyView(port->Exchange(0x35, 0)).wellFormed());
}

}  // namespace
}  // namespace aq50::test
