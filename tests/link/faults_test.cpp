// What each way a logger can fail turns into: one row per fault, checked
// through real exports against a logger that misbehaves once.
#include <ostream>
#include <string>

#include "logger_fixture.h"

namespace aq50::linktest {
namespace {

int32_t CallGetCurrent(uint32_t id) {
  uint16_t ch1 = 0xAAAA, ch2 = 0xAAAA, ch3 = 0xAAAA;
  const int32_t rc = KvAq50Com_GetCurrent(id, &ch1, &ch2, &ch3);
  // Outputs are written only on success.
  if (rc != KVAQ50_OK && (ch1 != 0xAAAA || ch2 != 0xAAAA || ch3 != 0xAAAA)) return 1;
  return rc;
}

int32_t CallGetAutoCalib(uint32_t id) {
  int32_t on = 77;
  const int32_t rc = KvAq50Com_GetAutoCalibSetting(id, &on);
  if (rc != KVAQ50_OK && on != 77) return 1;
  return rc;
}

int32_t CallSetAutoCalib(uint32_t id) { return KvAq50Com_SetAutoCalibSetting(id, 1); }

int32_t CallGetMacName(uint32_t id) {
  char name[33] = {};
  return KvAq50Com_GetMacName(id, name);
}

struct FaultCase {
  const char* name;
  const char* control;  // what the logger is told before the call
  int32_t (*call)(uint32_t id);
  int32_t expected;
};

// Failure messages name the row.
void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }

class FaultTest : public LoggerTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, GivesItsResultCodeAndTheNextCallWorksAgain) {
  ASSERT_NO_FATAL_FAILURE(StartAndIdentify());
  const FaultCase& c = GetParam();
  sim().ControlOk(c.control);
  EXPECT_EQ(c.call(id()), c.expected);
  // The fault was for one request only, and the port was released.
  sim().ControlOk("busy off");
  EXPECT_EQ(c.call(id()), KVAQ50_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, FaultTest,
    ::testing::Values(
        FaultCase{"NoAnswer", "fault kind=no-answer,cmd=0x33", CallGetCurrent, KVAQ50_ERR_NO_START},
        FaultCase{"BadStartByte", "fault kind=bad-start,cmd=0x33", CallGetCurrent, KVAQ50_ERR_NO_START},
        FaultCase{"OtherCommand", "fault kind=bad-cmd,cmd=0x33", CallGetCurrent, KVAQ50_ERR_COMMAND},
        FaultCase{"Rejected", "fault kind=status,cmd=0x33,value=0x15", CallGetCurrent, KVAQ50_ERR_REJECTED},
        FaultCase{"RefusedWhileRecording", "fault kind=status,cmd=0x33,value=0x09", CallGetCurrent,
                  KVAQ50_ERR_RECORDING},
        FaultCase{"OtherStatus", "fault kind=status,cmd=0x33,value=0x30", CallGetCurrent, KVAQ50_ERR_STATUS},
        FaultCase{"LengthField", "fault kind=len-field,cmd=0x33", CallGetCurrent, KVAQ50_ERR_LENGTH_FIELD},
        FaultCase{"BadSum", "fault kind=bad-sum,cmd=0x33", CallGetCurrent, KVAQ50_ERR_SUM},
        // A byte short with a correct header fails the length field before the length is considered.
        FaultCase{"OneByteShort", "fault kind=short,cmd=0x33", CallGetCurrent, KVAQ50_ERR_LENGTH_FIELD},
        FaultCase{"WellFormedButShorter", "fault kind=wrong-length,cmd=0x33", CallGetCurrent, KVAQ50_ERR_LENGTH},
        // Only the expected number of bytes is read, so a longer frame disagrees with its length field.
        FaultCase{"WellFormedButLonger", "fault kind=long,cmd=0x33", CallGetCurrent, KVAQ50_ERR_LENGTH_FIELD},
        FaultCase{"SecondExchangeOfTwo", "fault kind=bad-cmd,cmd=0x61,sub=0", CallGetMacName, KVAQ50_ERR_COMMAND},
        FaultCase{"PortHeldByAnotherProgram", "busy on", CallGetCurrent, KVAQ50_ERR_PORT_BUSY},
        FaultCase{"SensorCrc", "fault kind=modbus-crc,cmd=0xA6", CallGetAutoCalib, KVAQ50_ERR_SENSOR},
        FaultCase{"SensorCrcOnWrite", "fault kind=modbus-crc,cmd=0xA6", CallSetAutoCalib, KVAQ50_ERR_SENSOR},
        // The sensor check comes before the length check: a shortened sensor reply
        // loses its CRC and fails as a sensor reply.
        FaultCase{"SensorReplyShorter", "fault kind=wrong-length,cmd=0xA6", CallGetAutoCalib, KVAQ50_ERR_SENSOR},
        FaultCase{"SensorFrameSumFirst", "fault kind=bad-sum,cmd=0xA6", CallGetAutoCalib, KVAQ50_ERR_SUM}),
    [](const ::testing::TestParamInfo<FaultCase>& row) { return std::string(row.param.name); });

TEST_F(LoggerTest, AnUnpluggedLoggerIsNotFoundUntilItComesBack) {
  ASSERT_NO_FATAL_FAILURE(StartAndIdentify());
  sim().ControlOk("unplug");
  EXPECT_EQ(CallGetCurrent(id()), KVAQ50_ERR_NOT_FOUND);
  sim().ControlOk("plug");
  EXPECT_EQ(CallGetCurrent(id()), KVAQ50_OK);
}

}  // namespace
}  // namespace aq50::linktest
