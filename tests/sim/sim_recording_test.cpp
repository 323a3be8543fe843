// The recording clock: starting, one-time and endless memory, reserved start.
// The logger's clock runs faster (--time-scale) so records come quickly; every
// wait is on a condition with a generous time-out.
#include "sim_fixture.h"

namespace aq50::test {
namespace {

// A recording-start request: interval, start time, modes, limits.
Bytes StartRequest(uint16_t interval, int64_t start, uint8_t startMode, uint8_t recordMode) {
  // Bytes not set below stay zero. Offsets here are those of the request; the table stores several
  // of the fields elsewhere, as the first test checks.
  Bytes r(42, 0);
  PutLe16(r, 0, interval);
  // The 64-bit start time goes out as two little-endian halves, low half first, which is the order
  // Le64 reads back from the table.
  PutLe32(r, 2, static_cast<uint32_t>(start & 0xFFFFFFFF));
  PutLe32(r, 6, static_cast<uint32_t>(static_cast<uint64_t>(start) >> 32));
  r[10] = startMode;
  r[11] = recordMode;
  PutLe32(r, 12, startMode == 1 ? 60 : 0);
  r[16] = 0x5A;                 // table byte 164
  r[17] = 0xA5;                 // table byte 16
  r[18] = 3;                    // ch1 judgement
  PutLe16(r, 19, 400);          // ch1 lower
  PutLe16(r, 21, 1500);         // ch1 upper
  r[23] = 4;
  PutLe16(r, 24, 1100);         // ch2 lower (10.0 C)
  PutLe16(r, 26, 1300);
  r[28] = 5;
  PutLe16(r, 29, 1200);
  PutLe16(r, 31, 1800);
  r[38] = 1;                    // power saving
  return r;
}

class SimRecording : public SimTest {
 protected:
  void StartFast(double scale, int records = 0, std::vector<std::string> extra = {}) {
    SimOptions o;
    o.records = records;
    // to_string keeps six decimals, so the smallest scale used here, 0.0001, arrives as 0.000100;
    // one below 0.0000005 would turn into zero.
    o.extraArgs = {"--time-scale", std::to_string(scale)};
    o.extraArgs.insert(o.extraArgs.end(), extra.begin(), extra.end());
    Start(o);
  }
  // The reply counts 16-bit codes, three to a record, so a full memory of 8000 records reads
  // 24000.
  int RecordCount() { return Le16(Ok(0x34, 0), 0) / 3; }
};

TEST_F(SimRecording, ImmediateStartWritesTheTableAndRecordsAtOnce) {
  StartFast(600, 50);  // 60 s interval -> one record every 0.1 s
  // Read before the request is built, because the table must later return exactly this start time.
  const int64_t now = ControlNumber("get clock");
  const Bytes request = StartRequest(60, now, 0, 0x80);
  Ok(0x3D, 0, request);
  EXPECT_GE(RecordCount(), 1) << "the first reading is taken at once";

  const Bytes table = Table();
  EXPECT_EQ(Le16(table, 0), 60);
  EXPECT_EQ(Le64(table, 2), now);
  EXPECT_EQ(table[10], 0);
  EXPECT_EQ(table[11], 0x80);
  EXPECT_EQ(table[164], 0x5A);
  EXPECT_EQ(table[16], 0xA5);
  // Request bytes 18 to 32 land one place lower in the table, at 17 to 31. Power saving shifts the
  // same way, from 38 to 37.
  EXPECT_EQ(Slice(table, 17, 15), Slice(request, 18, 15)) << "judgement times and limits";
  EXPECT_EQ(table[37], 1);

  EXPECT_TRUE(Eventually([&] { return RecordCount() >= 5; }));
  // Recording has to end before the count is taken, otherwise new records could arrive between the
  // count, the header and the blocks.
  Ok(0x32, 0);
  EXPECT_EQ(sim->Control("get state"), "ok idle");
  // Every record is a plausible reading.
  const int held = RecordCount();
  const Bytes header = TransferHeader(0);
  EXPECT_EQ(Le16(header, 56), Le16(header, 60) / 6) << "last data number counts this recording";
  Bytes data;
  while (data.size() < Le16(header, 58)) {
    const Bytes part = ReplyView(port->Exchange(0x41, 0x06)).data();
    // A refused block carries no data; leaving here keeps the loop from spinning and lets the size
    // check below report it.
    if (part.empty()) break;
    data.insert(data.end(), part.begin(), part.end());
  }
  ASSERT_EQ(data.size(), static_cast<std::size_t>(held) * 6);
  // The ranges also show that the 50 preloaded records are gone: the first of them has temperature
  // code 1150, below the lower bound of 1180.
  for (int i = 0; i < held; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(Le16(data, 6 * i), 400);
    EXPECT_LE(Le16(data, 6 * i), 1200);
    EXPECT_GE(Le16(data, 6 * i + 2), 1180);
    EXPECT_LE(Le16(data, 6 * i + 2), 1280);
    EXPECT_GE(Le16(data, 6 * i + 4), 1300);
    EXPECT_LE(Le16(data, 6 * i + 4), 1700);
  }
}

TEST_F(SimRecording, OneTimeStopsWhenTheMemoryIsFull) {
  // Ten free places remain at the start, so the memory fills after about 100 ms.
  StartFast(6000, 7990, {"--recording"});  // one record every 10 ms
  EXPECT_TRUE(Eventually([&] { return sim->Control("get state") == "ok idle"; }));
  EXPECT_EQ(RecordCount(), 8000);
  EXPECT_EQ(Le16(TransferHeader(0), 56), 8000);
}

TEST_F(SimRecording, EndlessDropsTheOldest) {
  StartFast(6000, 7990);
  sim->ControlOk("set table 11 00");  // endless
  sim->ControlOk("recording on");
  // Passing 8010 takes at least 21 new records on top of 7990, so eleven or more old ones must
  // have been dropped.
  EXPECT_TRUE(Eventually([&] { return Le16(TransferHeader(0), 56) > 8010; }));
  EXPECT_EQ(sim->Control("get state"), "ok recording");
  EXPECT_EQ(RecordCount(), 8000);
  // Asking for one record separates the two sizes: 6 bytes to send at offset 58, but 8000 * 6 =
  // 48000 held at offset 60.
  const Bytes header = TransferHeader(1);
  EXPECT_EQ(Le16(header, 60), 48000);
  EXPECT_EQ(Le16(header, 58), 6);
}

TEST_F(SimRecording, ReservedStartWaitsForItsTime) {
  StartFast(600);
  const int64_t now = ControlNumber("get clock");
  // Even at 600 times speed ten days last 24 minutes, so the start cannot come due during the
  // test. The next request replaces this one without a stop in between.
  Ok(0x3D, 0, StartRequest(60, now + 10 * 24 * 3600, 1, 0x80));  // ten days ahead
  EXPECT_EQ(sim->Control("get state"), "ok armed");
  EXPECT_EQ(RecordCount(), 0);

  Ok(0x3D, 0, StartRequest(60, ControlNumber("get clock") + 120, 1, 0x80));  // 0.2 s ahead at this scale
  EXPECT_TRUE(Eventually([&] { return RecordCount() >= 2; }));
  EXPECT_EQ(Le64(TransferHeader(0), 2), Le64(Table(), 2)) << "the header carries the reserved start time";
}

TEST_F(SimRecording, AdvanceMovesTheClockAndTakesTheRecordsOnTheWay) {
  // At this scale the clock all but stands still, and one 60 s interval would take about a week.
  // New records can therefore be put down to the advance command: one at the start plus 600 / 60 =
  // 10 makes 11.
  StartFast(0.0001, 0, {"--interval", "60"});
  sim->ControlOk("set current 777 1200 1500");
  sim->ControlOk("recording on");
  ASSERT_EQ(RecordCount(), 1);
  const int64_t before = ControlNumber("get clock");
  sim->ControlOk("advance 600");
  EXPECT_GE(ControlNumber("get clock"), before + 600);
  EXPECT_EQ(RecordCount(), 11);
  EXPECT_EQ(Le16(TransferHeader(0), 56), 11);
  // 31536000 s is 365 days, so the last value is one second too far.
  for (const char* wrong : {"advance", "advance x", "advance -5", "advance 31536001"}) {
    EXPECT_EQ(sim->Control(wrong).rfind("err", 0), 0u) << wrong;
  }
  EXPECT_EQ(RecordCount(), 11);
}

}  // namespace
}  // namespace aq50::test
