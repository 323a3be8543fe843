// The virtual logger's answers to every command, checked byte by byte on its port.
#include <cmath>

#include "sim_fixture.h"

namespace aq50::test {
namespace {

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }
Bytes Padded(const std::string& text, std::size_t n) {
  Bytes b = Text(text);
  b.resize(n, 0);
  return b;
}
// Neighbouring bytes differ, so a shifted copy shows up; Filled(80, 3) runs from 3 to 82.
Bytes Filled(std::size_t n, uint8_t first) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

// Modbus RTU requests to address 0xFE: function 3 reads one register at 0x001F, function 6 writes
// a value into it. WithModbusCrc adds the two CRC bytes, which makes 8.
const Bytes kSensorRead = WithModbusCrc({0xFE, 0x03, 0x00, 0x1F, 0x00, 0x01});
const Bytes kSensorWriteOff = WithModbusCrc({0xFE, 0x06, 0x00, 0x1F, 0x00, 0x00});

class SimCommands : public SimTest {
 protected:
  // Googletest builds a new fixture for each test, so the request counts and settings checked
  // below start afresh.
  void SetUp() override {
    SimOptions o;
    o.records = 100;
    Start(o);
  }
};

// Every command gets a reply of the fixed length the PC expects.
TEST_F(SimCommands, EveryCommandAnswersWithItsFixedShape) {
  struct Case {
    const char* name;
    uint8_t cmd, sub;
    Bytes data;
    // 0x06 is ACK and 0x15 is NAK; a refusal still comes as a well-formed frame, with no data.
    uint8_t status;
    std::size_t length;
  };
  const Case cases[] = {
      {"table block 0", 0x55, 0, {}, 0x06, 64},
      {"table block 1", 0x55, 1, {0}, 0x06, 64},
      {"table block 2", 0x55, 2, {0}, 0x06, 64},
      {"table block 3 does not exist", 0x55, 3, {0}, 0x15, 0},
      {"current readings", 0x33, 0, {}, 0x06, 8},
      {"battery", 0x39, 0, {}, 0x06, 8},
      {"mac code and firmware", 0x35, 0, {}, 0x06, 8},
      {"LCD unit", 0x37, 0, {1}, 0x06, 0},
      {"LCD unit without its byte", 0x37, 0, {}, 0x15, 0},
      {"LCD display", 0x38, 0, {1, 3}, 0x06, 0},
      {"button lock", 0x3A, 0, {15}, 0x06, 0},
      {"channel names read", 0x51, 0, {}, 0x06, 64},
      {"channel names write", 0x50, 0, Zeros(64), 0x06, 0},
      {"channel names write, short", 0x50, 0, Zeros(48), 0x15, 0},
      {"logger name first half", 0x61, 1, {}, 0x06, 18},
      {"logger name second half", 0x61, 0, {}, 0x06, 18},
      {"logger name write", 0x60, 1, Padded("AQ50-SIM", 18), 0x06, 0},
      {"radio flags", 0x21, 0, {}, 0x06, 4},
      {"radio flags write", 0x20, 0, {0, 1}, 0x06, 0},
      {"sensor register read", 0xA6, 0, kSensorRead, 0x06, 7},
      {"sensor register write", 0xA6, 0, WithModbusCrc({0xFE, 0x06, 0x00, 0x1F, 0x00, 0xB4}), 0x06, 8},
      {"air pressure read", 0x5F, 0, Zeros(16), 0x06, 16},
      {"calibration ch1", 0x5C, 2, {}, 0x06, 12},
      {"calibration ch2/ch3", 0x5C, 1, {}, 0x06, 12},
      {"calibration of no channel", 0x5C, 3, {}, 0x15, 0},
      {"history ch1", 0x5E, 2, {}, 0x06, 80},
      {"history ch2/ch3", 0x5E, 1, {}, 0x06, 80},
      {"record count", 0x34, 0, {}, 0x06, 2},
      {"transfer header", 0x40, 0, {0, 0}, 0x06, 64},
      {"recording stop", 0x32, 0, {}, 0x06, 0},
      {"unknown command", 0x77, 0, {}, 0x15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes reply = port->Exchange(c.cmd, c.sub, c.data);
    // ReplyView keeps a reference, so the reply needs a name that outlives it. The shape is
    // asserted first because cmd() and status() throw on a frame that is too short.
    const ReplyView v(reply);
    ASSERT_TRUE(v.wellFormed()) << "got " << reply.size() << " bytes";
    EXPECT_EQ(v.cmd(), c.cmd);
    EXPECT_EQ(v.status(), c.status);
    EXPECT_EQ(v.lengthField(), c.length);
  }
  EXPECT_EQ(ControlNumber("requests"), static_cast<int64_t>(std::size(cases)));
}

// A fresh logger identifies itself and holds neutral settings.
TEST_F(SimCommands, FreshLoggerIdentifiesItselfWithNeutralSettings) {
  const Bytes table = Table();
  // Three blocks of 64 bytes, so table offsets from 128 on lie in block 2.
  ASSERT_EQ(table.size(), 192U);
  EXPECT_EQ(Le32(table, 45), 0x00A50001U);
  EXPECT_EQ(Le16(table, 62), 1124);
  EXPECT_EQ(table[50], 66);
  EXPECT_EQ(table[51], 13);
  EXPECT_EQ(table[52], 208);
  // The name's halves are stored in reverse order: the first 16 bytes at 146, the second 16 at
  // 128, here empty.
  EXPECT_EQ(Slice(table, 146, 16), Padded("AQ50-SIM", 16));
  EXPECT_EQ(Slice(table, 128, 16), Zeros(16));
  EXPECT_EQ(Le16(table, 172), 1000);  // channel 1 slope 1.000
  EXPECT_EQ(Le16(table, 174), 0);

  // Sub 2 is channel 1, sub 1 is channels 2 and 3 together. Four leading bytes are followed by
  // slope and intercept for each channel, so channel 3's slope is at 8.
  const Bytes cal = Ok(0x5C, 2);
  EXPECT_EQ(Le16(cal, 4), 1000);
  EXPECT_EQ(Le16(cal, 6), 0);
  const Bytes cal23 = Ok(0x5C, 1);
  EXPECT_EQ(Le16(cal23, 4), 1000);
  EXPECT_EQ(Le16(cal23, 8), 1000);

  EXPECT_EQ(Le16(Ok(0x39, 0), 0), 300);  // 3.00 V

  const Bytes live = Ok(0x33, 0);
  EXPECT_GE(Le16(live, 0), 400);   // CO2 code = ppm below 4096
  EXPECT_LE(Le16(live, 0), 1200);
  // Temperature and humidity codes are 1000 plus ten times the value: 18.0 degrees is 1180 and 30
  // %RH is 1300.
  EXPECT_GE(Le16(live, 2), 1180);  // 18.0 .. 28.0 degrees C
  EXPECT_LE(Le16(live, 2), 1280);
  EXPECT_GE(Le16(live, 4), 1300);  // 30 .. 70 %RH
  EXPECT_LE(Le16(live, 4), 1700);

  // The pressure words decode to 101.3 kPa by the PC's formula.
  const Bytes pressure = Ok(0x5F, 0, Zeros(16));
  // The word is signed. A value of 0 gives 10 * 101.325 + 0.5 = 1013.75, cut to 1013; one unit
  // shifts the result by about 0.16, so words from -1 to 4 pass.
  const double a = static_cast<int16_t>(Le16(pressure, 0));
  EXPECT_EQ(static_cast<int>(std::trunc(10 * (((390 - a / 10) / 390 - 1) / 0.016 + 101.325) + 0.5)), 1013);

  // Auto-calibration is on: register 0x001F holds 180, and the sensor reply's CRC is right.
  const Bytes sensor = Ok(0xA6, 0, kSensorRead);
  ASSERT_EQ(sensor.size(), 7U);
  EXPECT_EQ(sensor, WithModbusCrc({0xFE, 0x03, 0x02, 0x00, 180}));
}

// What the PC writes comes back from the matching read (and from the table where it lives there).
TEST_F(SimCommands, WritesComeBackFromTheirReads) {
  struct Write {
    uint8_t cmd, sub;
    Bytes data;
  };
  // The cases run in order on one logger, and a case without writes checks what earlier ones left
  // behind. Moving one can break it: the ch2/ch3 write replaces the calibration time in the table,
  // so channel 1's time is compared before that.
  struct Case {
    const char* name;
    std::vector<Write> writes;
    uint8_t readCmd, readSub;
    Bytes readData;
    std::size_t offset;
    Bytes expected;
  };
  const Bytes names = Filled(64, 'A');
  const Bytes cal1 = {0x10, 0x20, 0x30, 0x40, 0xE8, 0x03, 0xF6, 0xFF, 0, 0, 0, 0};     // slope 1000, intercept -10
  // Channel 2 gets 0x04D2 = 1234 and 5, channel 3 gets 0x0384 = 900 and 0xFFFB = -5.
  const Bytes cal23 = {0x11, 0x21, 0x31, 0x41, 0xD2, 0x04, 0x05, 0x00, 0x84, 0x03, 0xFB, 0xFF};
  const Bytes history = Filled(80, 3);
  Bytes pressure = Zeros(16);
  // 0xFFD9 is -39 as a signed word.
  PutLe16(pressure, 0, 0xFFD9);
  PutLe16(pressure, 2, 10400);
  const Bytes first16 = Text("\x83\x65\x83\x58\x83\x67-LOGGER-12");  // Shift_JIS bytes pass through unchanged
  const Bytes second16 = Text("SECOND-HALF-16B!");
  // The name command carries 18 bytes: 16 of the name and two zeros.
  auto half = [](const Bytes& h) { return Padded(std::string(h.begin(), h.end()), 18); };

  const Case cases[] = {
      {"channel names", {{0x50, 0, names}}, 0x51, 0, {}, 0, Slice(names, 0, 48)},
      {"logger name first half", {{0x60, 1, half(first16)}, {0x60, 0, half(second16)}}, 0x61, 1, {}, 0, first16},
      {"logger name second half", {}, 0x61, 0, {}, 0, second16},
      {"logger name in the table, first half at 146", {}, 0x55, 2, {0}, 146 - 128, first16},
      {"logger name in the table, second half at 128", {}, 0x55, 2, {0}, 0, second16},
      {"calibration ch1", {{0x5B, 2, cal1}}, 0x5C, 2, {}, 0, cal1},
      {"calibration ch1 in the table", {}, 0x55, 2, {0}, 168 - 128, Slice(cal1, 0, 8)},
      {"calibration ch2/ch3", {{0x5B, 1, cal23}}, 0x5C, 1, {}, 0, cal23},
      {"calibration ch2/ch3 in the table", {}, 0x55, 2, {0}, 184 - 128, Slice(cal23, 4, 8)},
      {"calibration time in the table is the last written", {}, 0x55, 2, {0}, 168 - 128, Slice(cal23, 0, 4)},
      {"history ch2/ch3", {{0x5D, 1, history}}, 0x5E, 1, {}, 0, history},
      {"history ch1 untouched by the ch2/ch3 write", {}, 0x5E, 2, {}, 0, Zeros(60)},
      {"air pressure words stored as sent", {{0x5F, 1, pressure}}, 0x5F, 0, Zeros(16), 0, Slice(pressure, 0, 4)},
      {"auto-calibration off", {{0xA6, 0, kSensorWriteOff}}, 0xA6, 0, kSensorRead, 0,
       WithModbusCrc({0xFE, 0x03, 0x02, 0x00, 0x00})},
      {"LCD unit at table byte 41", {{0x37, 0, {1}}}, 0x55, 0, {}, 41, {1}},
      {"LCD display at table byte 42", {{0x38, 0, {2, 3}}}, 0x55, 0, {}, 42, {2}},
      {"lock 15 kept as 1 at table byte 44", {{0x3A, 0, {15}}}, 0x55, 0, {}, 44, {1}},
      {"radio write sets flags 3 and 4", {{0x20, 0, {1, 0}}}, 0x21, 0, {}, 2, {1, 0}},
      {"infrared permission at table byte 166", {}, 0x55, 2, {0}, 166 - 128, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Write& w : c.writes) Ok(w.cmd, w.sub, w.data);
    const Bytes got = Ok(c.readCmd, c.readSub, c.readData);
    ASSERT_GE(got.size(), c.offset + c.expected.size());
    EXPECT_EQ(Slice(got, c.offset, c.expected.size()), c.expected);
  }
  EXPECT_EQ(sim->Control("last 0x37"), "ok 01");
}

// The request log lists what reached the logger in order of arrival, refused
// requests included, and starts again after "log clear".
TEST_F(SimCommands, RequestLogKeepsTheOrderOfArrival) {
  ASSERT_EQ(sim->Control("log clear"), "ok");
  Ok(0x37, 0, {1});
  Ok(0x38, 0, {2, 3});
  Ok(0x39, 0, {});
  // An entry is command:sub:data in hex, so a request without data ends in a colon.
  EXPECT_EQ(sim->Control("log"), "ok 37:00:01 38:00:0203 39:00:");
  ASSERT_EQ(sim->Control("log clear"), "ok");
  EXPECT_EQ(sim->Control("log"), "ok");
  EXPECT_EQ(sim->Control("log everything").rfind("err", 0), 0u);
}

// Noise, a frame with a wrong sum and a request split over two writes: the
// logger answers the good request only, and answers it once.
TEST_F(SimCommands, ResynchronisesAndIgnoresBadFrames) {
  Bytes badSum = RequestFrame(0x39, 0);
  // The right sum is 0x003A; flipping the lowest bit of its high byte makes the frame claim
  // 0x013A.
  badSum.back() ^= 0x01;
  // Read as a header, 0x01 0x33 takes the next bytes from badSum as sub 0x01 and length 0x0039 =
  // 57. Far fewer bytes follow, so the logger has to abandon the fragment before it can find the
  // good request.
  port->Write({0x00, 0xFF, 0x55, 0x01, 0x33});  // noise, ending in a fragment of a header
  port->Write(badSum);
  const Bytes good = RequestFrame(0x35, 0);
  // The cut falls before the length field, and the pause lets the two parts arrive apart.
  port->Write(Slice(good, 0, 3));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  port->Write(Slice(good, 3, good.size() - 3));

  const Bytes reply = port->ReadFrame();
  ASSERT_TRUE(ReplyView(reply).wellFormed());
  EXPECT_EQ(ReplyView(reply).cmd(), 0x35);
  // Neither the noise nor the frame with the wrong sum may count as a request.
  EXPECT_EQ(ControlNumber("requests"), 1);

  // A request with a length beyond any real request is noise too.
  port->Write({0x01, 0x50, 0x00, 0xFF, 0xFF});
  // 0xFFFF announces 65535 data bytes; waiting for them would swallow this request.
  EXPECT_EQ(ReplyView(port->Exchange(0x39, 0)).cmd(), 0x39);
}

// A name of exactly 32 hostile bytes is stored without terminator; control reads agree.
TEST(SimIdentity, NameAndIdFromTheCommandLine) {
  PortDir dir;
  SimOptions o;
  o.id = 0x12345678;
  // 4 + 4 + 24 bytes fill both 16-byte halves completely.
  o.name = "../x\x82\xA0\x82\xA2" + std::string(24, 'N');
  ASSERT_EQ(o.name.size(), 32U);
  SimLogger sim(dir.path(), o);
  RawPort port(sim.linkPath());
  const Bytes first = ReplyView(port.Exchange(0x61, 1)).data();
  const Bytes second = ReplyView(port.Exchange(0x61, 0)).data();
  EXPECT_EQ(Slice(first, 0, 16), Slice(Text(o.name), 0, 16));
  EXPECT_EQ(Slice(second, 0, 16), Slice(Text(o.name), 16, 16));
  const std::string table = sim.Control("get table");
  // The reply is "ok " and two hex digits for each of the 192 bytes. Byte 45 starts at 3 + 90 =
  // 93, and the id's low byte 0x78 comes first.
  ASSERT_EQ(table.size(), 3 + 384U);
  EXPECT_EQ(table.substr(3 + 2 * 45, 8), "78563412");
}

}  // namespace
}  // namespace aq50::test
