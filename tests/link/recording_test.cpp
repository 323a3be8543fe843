// The settings table, recording start and stop, and the record count.
#include <array>
#include <string>
#include <vector>

#include "logger_fixture.h"

namespace aq50::linktest {
namespace {

// Checks the settings table, the recording start frame and the record count against a logger
// seeded with 123 records and a known name. The tests call the library first, then ask the
// simulator through its control channel what it holds or last received, so both sides of an
// exchange are compared.
class RecordingTest : public LoggerTest {
 protected:
  void SetUp() override {
    test::SimOptions options;
    options.records = 123;
    options.name = "NAME-IN-TABLE";
    ASSERT_NO_FATAL_FAILURE(StartAndIdentify(options));
  }
};

// Little-endian bytes, appended.
void Put(std::vector<uint8_t>& out, uint64_t value, int width) {
  // Takes the lowest byte first: 0x0C80 with width 2 appends 80 0C.
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

TEST_F(RecordingTest, TheTableIsTheLoggersOwnInThreeParts) {
  std::array<uint8_t, 193> table{};
  // A guard just past the 192 table bytes, which the read must leave alone.
  table[192] = 0x77;
  ASSERT_EQ(KvAq50Com_GetRecTbl(id(), table.data()), KVAQ50_OK);
  EXPECT_EQ(sim().Control("get table"), "ok " + Hex(std::vector<uint8_t>(table.begin(), table.begin() + 192)));
  EXPECT_EQ(table[192], 0x77);
  EXPECT_EQ(LastData(0x55), Sent({0x00})) << "the third part carries one zero byte";
}

TEST_F(RecordingTest, StartSendsTheSettingsWithLimitsAsLowerThenUpper) {
  ASSERT_EQ(KvAq50Com_SetRecTblRecStart(id(), 10, 0x65A0B000, 0, 0, 0x80, 0, 0x5A, 0x3C,
                                        /*ch1*/ 5, 0x1A00, 0x0C80, /*ch2*/ 0, 1300, 0xEEEE, /*ch3*/ 30, 1800, 1200,
                                        /*power saving*/ 1),
            KVAQ50_OK);
  std::vector<uint8_t> expected;
  Put(expected, 10, 2);
  Put(expected, 0x65A0B000, 4);
  Put(expected, 0, 4);
  Put(expected, 0, 1);
  Put(expected, 0x80, 1);
  Put(expected, 0, 4);
  Put(expected, 0x5A, 1);
  Put(expected, 0x3C, 1);
  Put(expected, 5, 1);
  Put(expected, 0x0C80, 2);
  Put(expected, 0x1A00, 2);
  Put(expected, 0, 1);
  // Channel 2 was passed as 1300 then 0xEEEE; the pair is swapped like the others and 0xEEEE
  // travels unchanged.
  Put(expected, 0xEEEE, 2);
  Put(expected, 1300, 2);
  Put(expected, 30, 1);
  Put(expected, 1200, 2);
  Put(expected, 1800, 2);
  Put(expected, 0, 5);
  Put(expected, 1, 1);
  Put(expected, 0, 3);
  // 18 bytes of general settings, three channels of 5 bytes and 9 closing bytes make 42.
  ASSERT_EQ(expected.size(), 42u);
  EXPECT_EQ(LastData(0x3D), Sent(expected));
  EXPECT_EQ(sim().Control("get state"), "ok recording");

  EXPECT_EQ(KvAq50Com_RecStop(id()), KVAQ50_OK);
  EXPECT_EQ(sim().Control("get state"), "ok idle");
}

TEST_F(RecordingTest, TheRecordCountIsTheLoggersWordCountOverThree) {
  uint16_t count = 0;
  ASSERT_EQ(KvAq50Com_GetRecNum(id(), &count), KVAQ50_OK);
  EXPECT_EQ(count, 123);
  // Changed behind the library's back, so the next call must ask the logger again rather than
  // repeat 123.
  sim().ControlOk("records 8000");
  ASSERT_EQ(KvAq50Com_GetRecNum(id(), &count), KVAQ50_OK);
  EXPECT_EQ(count, 8000);
}

}  // namespace
}  // namespace aq50::linktest
