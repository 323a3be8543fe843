// Status and settings commands end to end: what reaches the logger and what
// comes back.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "logger_fixture.h"

namespace aq50::linktest {
namespace {

// Sends settings through the public interface and checks both directions: LastData shows the bytes
// the logger received, and the matching getter shows what it kept. The fixture identifies a fresh
// logger before each test, because the calls find it by ID. LastData holds only the latest request
// of a command, so a write must be inspected before a read with the same command replaces it. The
// argument checks at the end run without a logger and rely on an ID that is not linked.
class SettingsTest : public LoggerTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartAndIdentify()); }

  std::vector<uint8_t> Table() {
    std::array<uint8_t, 192> table{};
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void; after a
    // failed read the caller still gets 192 bytes.
    EXPECT_EQ(KvAq50Com_GetRecTbl(id(), table.data()), KVAQ50_OK);
    return {table.begin(), table.end()};
  }
};

TEST_F(SettingsTest, LiveReadingsAndIdentityWordsComeFromTheirPlaces) {
  sim().ControlOk("set current 0x19C4 1234 1567");
  sim().ControlOk("set battery 287");
  uint16_t ch1 = 0, ch2 = 0, ch3 = 0;
  ASSERT_EQ(KvAq50Com_GetCurrent(id(), &ch1, &ch2, &ch3), KVAQ50_OK);
  EXPECT_EQ(ch1, 0x19C4);
  EXPECT_EQ(ch2, 1234);
  EXPECT_EQ(ch3, 1567);
  // The reading is handed over as the logger's raw code; turning 0x19C4 into 5000 is a separate
  // step for the caller.
  EXPECT_EQ(KvAq50Com_ConvertCO2ToData(ch1), 5000);

  // Starts at 0xFFFF so that the zero expected below must have been written by the call.
  uint16_t voltage = 0, second = 0xFFFF;
  ASSERT_EQ(KvAq50Com_GetBattery(id(), &voltage, &second), KVAQ50_OK);
  EXPECT_EQ(voltage, 287);
  EXPECT_EQ(second, 0);

  uint16_t code = 0, version = 0;
  ASSERT_EQ(KvAq50Com_GetMacCode(id(), &code), KVAQ50_OK);
  ASSERT_EQ(KvAq50Com_GetFirmVersion(id(), &version), KVAQ50_OK);
  EXPECT_EQ(code, 0x0001);
  EXPECT_EQ(version, 0x0100);
}

TEST_F(SettingsTest, DisplayUnitAndLockAreSentAsTheLoggerExpects) {
  ASSERT_EQ(KvAq50Com_SetUnit(id(), 1), KVAQ50_OK);
  EXPECT_EQ(LastData(0x37), Sent({0x01}));
  ASSERT_EQ(KvAq50Com_SetDsp(id(), 2), KVAQ50_OK);
  EXPECT_EQ(LastData(0x38), Sent({0x02, 0x03}));
  ASSERT_EQ(KvAq50Com_SwitchLock(id(), 15), KVAQ50_OK);
  EXPECT_EQ(LastData(0x3A), Sent({0x0F}));
  const std::vector<uint8_t> table = Table();
  // The logger keeps the unit at table byte 41 and the display choice at byte 42, so the table
  // read confirms that both were stored.
  EXPECT_EQ(table[41], 1);
  EXPECT_EQ(table[42], 2);
}

TEST_F(SettingsTest, ChannelNamesOfSixteenBytesTravelWithoutTerminator) {
  const char* names[3] = {"0123456789ABCDEF", "Temp", ""};
  ASSERT_EQ(KvAq50Com_SetChName(id(), names[0], names[1], names[2]), KVAQ50_OK);
  // Three slots of 16 bytes, zero-filled behind shorter names, then 16 more zero bytes.
  std::vector<uint8_t> expected(64, 0);
  std::memcpy(expected.data(), names[0], 16);
  std::memcpy(expected.data() + 16, names[1], 4);
  EXPECT_EQ(LastData(0x50), Sent(expected));

  char out[3][17];
  // No terminator is added by the getter, so the marker in the 17th byte of a full name has to
  // survive.
  std::memset(out, '#', sizeof out);
  ASSERT_EQ(KvAq50Com_GetChName(id(), out[0], out[1], out[2]), KVAQ50_OK);
  EXPECT_EQ(std::string(out[0], 16), names[0]);
  EXPECT_EQ(out[0][16], '#') << "16 bytes and not one more";
  EXPECT_EQ(std::string(out[1], 16), std::string("Temp") + std::string(12, '\0'));
  EXPECT_EQ(std::string(out[2], 16), std::string(16, '\0'));
}

TEST_F(SettingsTest, ALoggerNameOfUpToSixteenBytesSendsAnEmptySecondHalf) {
  // Eight bytes fit in the first half, yet the second exchange is still sent; otherwise the end of
  // an older, longer name would remain.
  ASSERT_EQ(KvAq50Com_SetMacName(id(), "ROOM-101"), KVAQ50_OK);
  EXPECT_EQ(LastData(0x60), Sent(std::vector<uint8_t>(18, 0)));  // the second exchange, name bytes 16-31
  char name[33] = {};
  ASSERT_EQ(KvAq50Com_GetMacName(id(), name), KVAQ50_OK);
  EXPECT_EQ(std::string(name), "ROOM-101");
}

TEST_F(SettingsTest, AThirtyTwoByteLoggerNameIsSplitInHalvesAndReadBack) {
  const std::string name32 = "first-half-16bytsecond-half-16b!";
  ASSERT_EQ(name32.size(), 32u);
  ASSERT_EQ(KvAq50Com_SetMacName(id(), name32.c_str()), KVAQ50_OK);
  std::vector<uint8_t> secondHalf(name32.begin() + 16, name32.end());
  // The second half travels as 16 name bytes followed by two zero bytes.
  secondHalf.resize(18, 0);
  EXPECT_EQ(LastData(0x60), Sent(secondHalf));

  char name[33] = {};
  ASSERT_EQ(KvAq50Com_GetMacName(id(), name), KVAQ50_OK);
  EXPECT_EQ(std::string(name, 32), name32);
  // Identification reads the same name from the settings table.
  uint32_t loggerId = 0;
  uint16_t model = 0;
  char identified[33] = {};
  ASSERT_EQ(KvAq50Com_GetConctMachInfo(sim().com(), &loggerId, &model, identified), KVAQ50_OK);
  EXPECT_EQ(std::string(identified, 32), name32);
}

TEST_F(SettingsTest, InfraredFlagsAreWrittenAsOneOrZeroAndReadAsFlags) {
  // Only 1 counts as on, so the 5 is sent as 0 and not passed through.
  ASSERT_EQ(KvAq50Com_SetRadioCommSettings(id(), 1, 5), KVAQ50_OK);
  EXPECT_EQ(LastData(0x20), Sent({0x01, 0x00}));
  ASSERT_EQ(KvAq50Com_SetRadioCommSettings(id(), 0, 1), KVAQ50_OK);
  EXPECT_EQ(LastData(0x20), Sent({0x00, 0x01}));
  // Starting at -1 exposes a flag that the call fails to write.
  int32_t f[4] = {-1, -1, -1, -1};
  ASSERT_EQ(KvAq50Com_GetRadioCommSettings(id(), &f[0], &f[1], &f[2], &f[3]), KVAQ50_OK);
  // The last two outputs are the pair set above; the first two are only required to be 0 or 1.
  EXPECT_EQ(f[2], 0);
  EXPECT_EQ(f[3], 1);
  for (int32_t flag : f) EXPECT_TRUE(flag == 0 || flag == 1);
}

TEST_F(SettingsTest, AutomaticCalibrationIsOnOnlyForOne) {
  ASSERT_EQ(KvAq50Com_SetAutoCalibSetting(id(), 1), KVAQ50_OK);
  // Must come before the getter, which uses command 0xA6 too and would replace this request.
  EXPECT_EQ(LastData(0xA6), Sent({0xFE, 0x06, 0x00, 0x1F, 0x00, 0xB4, 0xAC, 0x74}));
  int32_t on = -1;
  ASSERT_EQ(KvAq50Com_GetAutoCalibSetting(id(), &on), KVAQ50_OK);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(LastData(0xA6), Sent({0xFE, 0x03, 0x00, 0x1F, 0x00, 0x01, 0xA1, 0xC3}));

  // A value other than 1 switches calibration off, so 7 sends the register value 0.
  ASSERT_EQ(KvAq50Com_SetAutoCalibSetting(id(), 7), KVAQ50_OK);
  EXPECT_EQ(LastData(0xA6), Sent({0xFE, 0x06, 0x00, 0x1F, 0x00, 0x00, 0xAC, 0x03}));
  ASSERT_EQ(KvAq50Com_GetAutoCalibSetting(id(), &on), KVAQ50_OK);
  EXPECT_EQ(on, 0);
}

TEST_F(SettingsTest, AirPressureWordsGoOutAndThePressureComesBack) {
  ASSERT_EQ(KvAq50Com_SetAirPressureSetting(id(), 800), KVAQ50_OK);
  std::vector<uint8_t> words(16, 0);
  // 1330 is 0x0532 and 15179 is 0x3B4B, so the frame starts 32 05 4B 3B and the remaining twelve
  // bytes stay zero.
  words[0] = 1330 & 0xFF;  // offset 1330
  words[1] = 1330 >> 8;
  words[2] = 15179 & 0xFF;  // factor 15179
  words[3] = 15179 >> 8;
  EXPECT_EQ(LastData(0x5F), Sent(words));
  int32_t pressure = 0;
  ASSERT_EQ(KvAq50Com_GetAirPressureSetting(id(), &pressure), KVAQ50_OK);
  EXPECT_EQ(pressure, 800);
  EXPECT_EQ(LastData(0x5F), Sent(std::vector<uint8_t>(16, 0))) << "a read sends sixteen zero bytes";

  // Close to standard pressure the offset is only 1, the hardest case for reading back, and it
  // must still give 1013.
  ASSERT_EQ(KvAq50Com_SetAirPressureSetting(id(), 1013), KVAQ50_OK);
  ASSERT_EQ(KvAq50Com_GetAirPressureSetting(id(), &pressure), KVAQ50_OK);
  EXPECT_EQ(pressure, 1013);
}

TEST_F(SettingsTest, CalibrationCoefficientsRoundTripPerBlock) {
  ASSERT_EQ(KvAq50Com_SetCalibrationCh1(id(), 1700000000, 1012, -35), KVAQ50_OK);
  // The time 1700000000 is 0x6553F100, the slope 1012 is 0x03F4 and the intercept -35 is 0xFFDD,
  // all low byte first, followed by four zero bytes.
  EXPECT_EQ(LastData(0x5B), Sent({0x00, 0xF1, 0x53, 0x65, 0xF4, 0x03, 0xDD, 0xFF, 0, 0, 0, 0}));
  // The negative time checks that the field keeps its sign on the way out and back.
  ASSERT_EQ(KvAq50Com_SetCalibrationCh2Ch3(id(), -5, 998, 250, 1003, -1200), KVAQ50_OK);

  int32_t time = 0;
  int16_t slope = 0, intercept = 0, slope3 = 0, intercept3 = 0;
  // Read only after the other block was written, so a setter that touched both blocks would show
  // here.
  ASSERT_EQ(KvAq50Com_GetCalibrationCh1(id(), &time, &slope, &intercept), KVAQ50_OK);
  EXPECT_EQ(time, 1700000000);
  EXPECT_EQ(slope, 1012);
  EXPECT_EQ(intercept, -35);
  ASSERT_EQ(KvAq50Com_GetCalibrationCh2Ch3(id(), &time, &slope, &intercept, &slope3, &intercept3), KVAQ50_OK);
  EXPECT_EQ(time, -5);
  EXPECT_EQ(slope, 998);
  EXPECT_EQ(intercept, 250);
  EXPECT_EQ(slope3, 1003);
  EXPECT_EQ(intercept3, -1200);
}

TEST_F(SettingsTest, HistoryBlocksAreMovedUnchangedAndKeptApart) {
  std::array<uint8_t, 80> ch1{}, ch23{};
  for (size_t i = 0; i < 80; ++i) {
    // The two patterns differ at every index, as 3i + 1 = 255 - i has no whole solution, so a
    // mix-up of the blocks cannot go unnoticed.
    ch1[i] = static_cast<uint8_t>(i * 3 + 1);
    ch23[i] = static_cast<uint8_t>(255 - i);
  }
  ASSERT_EQ(KvAq50Com_SetHistoryCh1(id(), ch1.data()), KVAQ50_OK);
  // Both blocks are written before either is read, which would reveal shared storage.
  ASSERT_EQ(KvAq50Com_SetHistoryCh2Ch3(id(), ch23.data()), KVAQ50_OK);
  std::array<uint8_t, 81> back{};
  // Guards the byte behind the 80 that the getter may write.
  back[80] = 0x5A;
  ASSERT_EQ(KvAq50Com_GetHistoryCh1(id(), back.data()), KVAQ50_OK);
  EXPECT_TRUE(std::equal(ch1.begin(), ch1.end(), back.begin()));
  EXPECT_EQ(back[80], 0x5A);
  ASSERT_EQ(KvAq50Com_GetHistoryCh2Ch3(id(), back.data()), KVAQ50_OK);
  EXPECT_TRUE(std::equal(ch23.begin(), ch23.end(), back.begin()));
}

// Invalid arguments are refused before the ID is looked up, so an unknown ID
// still gets the argument error and nothing is sent.
TEST(ArgumentChecks, ComeBeforeTheIdLookup) {
  // One byte over the channel name limit of 16; the next string is one over the logger name limit
  // of 32.
  const std::string seventeen(17, 'x');
  const std::string thirtyThree(33, 'x');
  EXPECT_EQ(KvAq50Com_SetUnit(kUnknownId, 2), KVAQ50_ERR_ARGUMENT);
  EXPECT_EQ(KvAq50Com_SetDsp(kUnknownId, 3), KVAQ50_ERR_ARGUMENT);
  EXPECT_EQ(KvAq50Com_SetChName(kUnknownId, "a", seventeen.c_str(), "c"), KVAQ50_ERR_ARGUMENT);
  EXPECT_EQ(KvAq50Com_SetChName(kUnknownId, "a", nullptr, "c"), KVAQ50_ERR_ARGUMENT);
  // An empty logger name is refused, although an empty channel name is accepted.
  EXPECT_EQ(KvAq50Com_SetMacName(kUnknownId, ""), KVAQ50_ERR_ARGUMENT);
  EXPECT_EQ(KvAq50Com_SetMacName(kUnknownId, thirtyThree.c_str()), KVAQ50_ERR_ARGUMENT);
  EXPECT_EQ(KvAq50Com_GetRecTbl(kUnknownId, nullptr), KVAQ50_ERR_ARGUMENT);
  EXPECT_EQ(KvAq50Com_GetHistoryCh1(kUnknownId, nullptr), KVAQ50_ERR_ARGUMENT);
  EXPECT_EQ(KvAq50Com_SetHistoryCh2Ch3(kUnknownId, nullptr), KVAQ50_ERR_ARGUMENT);
  // The limits themselves are fine: with valid values the unknown ID is what fails.
  EXPECT_EQ(KvAq50Com_SetUnit(kUnknownId, 1), KVAQ50_ERR_NOT_FOUND);
  EXPECT_EQ(KvAq50Com_SetDsp(kUnknownId, 2), KVAQ50_ERR_NOT_FOUND);
  // Dropping one character gives exactly 16 bytes, and the temporary string lives until the call
  // has returned.
  EXPECT_EQ(KvAq50Com_SetChName(kUnknownId, "a", seventeen.substr(1).c_str(), "c"), KVAQ50_ERR_NOT_FOUND);
  EXPECT_EQ(KvAq50Com_SetMacName(kUnknownId, thirtyThree.substr(1).c_str()), KVAQ50_ERR_NOT_FOUND);
}

}  // namespace
}  // namespace aq50::linktest
