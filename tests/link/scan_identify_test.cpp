// Port scan and identification against virtual loggers.
#include <array>
#include <cstring>
#include <ostream>
#include <string>

#include "logger_fixture.h"

extern "C" {
// Runs the port scan and the identification against virtual loggers, and calls a few library
// functions through C wrappers. A test usually starts a logger in the fixture's port folder, bends
// its behaviour with control commands such as "busy on" or "status", then checks the return code
// and the output buffers. Order matters: a logger must be running before sim() is used, and
// identification must succeed before calls by ID can reach the logger. Buffers are often filled
// with a marker first, so that written and untouched bytes can be told apart.
int32_t DecodeFromC(int32_t code);
uint16_t EncodeFromC(int32_t ppm);
int32_t ScanFromC(uint8_t* list, int32_t length);
}

namespace aq50::linktest {
namespace {

TEST(CInterface, TheHeaderServesCCallers) {
  EXPECT_EQ(DecodeFromC(0x19C4), 5000);
  EXPECT_EQ(EncodeFromC(5000), 0x19C4);
  EXPECT_EQ(ScanFromC(nullptr, 1), KVAQ50_ERR_ARGUMENT);
}

using ScanTest = LoggerTest;

TEST_F(ScanTest, WithoutBridgePortsNothingIsFoundAndTheListIsCleared) {
  std::array<uint8_t, 256> list;
  // The marker shows that the scan itself writes the zeros.
  list.fill(0xAA);
  EXPECT_EQ(KvAq50Com_IsConnect(list.data(), 256), 0);
  EXPECT_EQ(list, (std::array<uint8_t, 256>{}));
}

TEST_F(ScanTest, MarksEachLoggerAtItsPortNumber) {
  test::SimOptions second;
  second.com = 5;
  second.id = 0x00A50005;
  StartLogger({});
  // Shares the fixture's folder, so a single scan sees both loggers, at ports 1 and 5.
  const test::SimLogger other(portDir(), second);
  std::array<uint8_t, 256> list{};
  ASSERT_EQ(KvAq50Com_IsConnect(list.data(), 256), 2);
  // Port n is reported at index n - 1, so ports 1 and 5 appear at indexes 0 and 4.
  for (size_t k = 0; k < list.size(); ++k) EXPECT_EQ(list[k], (k == 0 || k == 4) ? 1 : 0) << "port " << k + 1;

  // A shorter list only covers the first ports; the entries beyond stay untouched.
  std::array<uint8_t, 8> shortList;
  shortList.fill(0xAA);
  // Three entries cover ports 1 to 3, so the logger at port 5 is neither marked nor counted.
  EXPECT_EQ(KvAq50Com_IsConnect(shortList.data(), 3), 1);
  EXPECT_EQ(shortList, (std::array<uint8_t, 8>{1, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST_F(ScanTest, APortHeldByAnotherProgramCountsAsFound) {
  StartLogger({});
  sim().ControlOk("busy on");
  std::array<uint8_t, 4> list{};
  EXPECT_EQ(KvAq50Com_IsConnect(list.data(), 4), 1);
  EXPECT_EQ(list[0], 1);
}

TEST_F(ScanTest, ListLengthIsCheckedBeforeAnythingElse) {
  // One byte larger than the longest accepted list, so the refusal of 257 is about the length
  // argument and not about the memory behind it.
  std::array<uint8_t, 257> list{};
  EXPECT_EQ(KvAq50Com_IsConnect(list.data(), 257), KVAQ50_ERR_ARGUMENT);
  EXPECT_EQ(KvAq50Com_IsConnect(list.data(), -1), KVAQ50_ERR_ARGUMENT);
  EXPECT_EQ(KvAq50Com_IsConnect(nullptr, 4), KVAQ50_ERR_ARGUMENT);
  // No logger is started in this test, so the longest valid list gives a count of 0 and not an
  // error.
  EXPECT_EQ(KvAq50Com_IsConnect(list.data(), 256), 0);
}

using IdentifyTest = LoggerTest;

TEST_F(IdentifyTest, ReturnsIdModelAndTheNameFromBothHalves) {
  test::SimOptions options;
  options.id = 0x12345678;
  options.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // all 32 bytes used
  StartLogger(options);
  uint32_t id = 0;
  uint16_t model = 0;
  char name[34];
  std::memset(name, 0, sizeof name);
  name[32] = 'T';  // the byte past the name must stay as it is
  ASSERT_EQ(KvAq50Com_GetConctMachInfo(sim().com(), &id, &model, name), KVAQ50_OK);
  EXPECT_EQ(id, 0x12345678u);
  EXPECT_EQ(model, KVAQ50_MODEL_CODE);
  // All 32 bytes are in use and no terminator is written, so the comparison needs an explicit
  // length.
  EXPECT_EQ(std::string(name, 32), options.name);
  EXPECT_EQ(name[32], 'T');
}

TEST_F(IdentifyTest, AShortNameIsFollowedByZeros) {
  StartLogger({});
  sim().ControlOk("set name AQ-7");
  uint32_t id = 0;
  uint16_t model = 0;
  char name[33];
  // Filled with 'x' so that the 28 bytes after "AQ-7" are zero only if the library wrote them.
  std::memset(name, 'x', sizeof name);
  ASSERT_EQ(KvAq50Com_GetConctMachInfo(sim().com(), &id, &model, name), KVAQ50_OK);
  EXPECT_EQ(std::string(name, 4), "AQ-7");
  EXPECT_EQ(std::string(name + 4, 28), std::string(28, '\0'));
}

// The identity query that hands its settings table back: the same answer as
// the identity query, the same 192 bytes as the table read, the same three
// exchanges, and nothing written when the table cannot be read.
TEST_F(IdentifyTest, TheTableComesWithTheIdentityInTheSameExchanges) {
  test::SimOptions options;
  options.id = 0x00A5CAFE;
  options.name = "TABLE-WITH-ID";
  StartLogger(options);
  sim().ControlOk("set table 0 2C01");  // a 300-second interval
  // Start-up and setup may not leave traces in the log that is compared below.
  sim().ControlOk("log clear");
  uint32_t id = 0;
  uint16_t model = 0;
  char name[33] = {};
  std::array<uint8_t, 192> table{};
  ASSERT_EQ(KvAq50Com_GetConctMachInfoTbl(sim().com(), &id, &model, name, table.data()), KVAQ50_OK);
  // One exchange of command 0x55 for each table part: the first sends no data, the other two send
  // one zero byte.
  EXPECT_EQ(sim().Control("log"), "ok 55:00: 55:01:00 55:02:00");
  EXPECT_EQ(id, 0x00A5CAFEu);
  EXPECT_EQ(model, KVAQ50_MODEL_CODE);
  EXPECT_STREQ(name, "TABLE-WITH-ID");
  std::array<uint8_t, 192> read{};
  ASSERT_EQ(KvAq50Com_GetRecTbl(id, read.data()), KVAQ50_OK);
  EXPECT_EQ(table, read);
  EXPECT_EQ(table[0], 0x2C);
  EXPECT_EQ(table[1], 0x01);

  EXPECT_EQ(KvAq50Com_GetConctMachInfoTbl(sim().com(), &id, &model, name, nullptr), KVAQ50_ERR_ARGUMENT);
  // The fault hits the middle part, when the first has already arrived; the caller's table must
  // still not be filled partway.
  sim().ControlOk("fault kind=bad-sum,cmd=0x55,sub=1");
  std::array<uint8_t, 192> untouched;
  untouched.fill(0xAA);
  EXPECT_EQ(KvAq50Com_GetConctMachInfoTbl(sim().com(), &id, &model, name, untouched.data()), KVAQ50_ERR_SUM);
  for (const uint8_t b : untouched) ASSERT_EQ(b, 0xAA);
}

struct BridgeCase {
  const char* name;
  const char* status;  // control command argument
  int32_t expected;
};

// Failure messages name the row.
void PrintTo(const BridgeCase& row, std::ostream* out) { *out << row.name; }

class BridgeStatusTest : public LoggerTest, public ::testing::WithParamInterface<BridgeCase> {};

// The bit of value 8 alone decides: 0xF8 & 8 is 8 and passes, 0xF7 & 8 is 0 and gives the
// not-ready error. A status that cannot be read is an error of its own, while a port without a
// status file counts as ready.
TEST_P(BridgeStatusTest, DecidesWhetherTheLoggerIsReady) {
  StartLogger({});
  // Has to be set before identification, which is the call that consults it.
  sim().ControlOk(std::string("status ") + GetParam().status);
  uint32_t id = 0;
  uint16_t model = 0;
  char name[33] = {};
  EXPECT_EQ(KvAq50Com_GetConctMachInfo(sim().com(), &id, &model, name), GetParam().expected);
  if (GetParam().expected != KVAQ50_OK) {
    EXPECT_EQ(id, 0u) << "outputs are written only on success";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Status, BridgeStatusTest,
    ::testing::Values(BridgeCase{"ReadyBitSet", "8", KVAQ50_OK}, BridgeCase{"OtherBitsDoNotMatter", "0xF8", KVAQ50_OK},
                      BridgeCase{"ReadyBitClear", "0xF7", KVAQ50_ERR_NOT_READY},
                      BridgeCase{"StatusUnreadable", "bad", KVAQ50_ERR_BRIDGE_STATUS},
                      BridgeCase{"NoStatusFileMeansReady", "none", KVAQ50_OK}),
    [](const ::testing::TestParamInfo<BridgeCase>& row) { return std::string(row.param.name); });

TEST_F(IdentifyTest, AMissingPortIsNotFoundAndABusyOneGivesUpAfterThreeTries) {
  uint32_t id = 0;
  uint16_t model = 0;
  char name[33] = {};
  // Runs before StartLogger, so the port number is written out; sim() has no logger to refer to
  // yet.
  EXPECT_EQ(KvAq50Com_GetConctMachInfo(7, &id, &model, name), KVAQ50_ERR_NOT_FOUND);
  StartLogger({});
  sim().ControlOk("busy on");
  EXPECT_EQ(KvAq50Com_GetConctMachInfo(sim().com(), &id, &model, name), KVAQ50_ERR_PORT_BUSY);
  sim().ControlOk("busy off");
  // The failed attempts must leave nothing behind that blocks a later one.
  EXPECT_EQ(KvAq50Com_GetConctMachInfo(sim().com(), &id, &model, name), KVAQ50_OK);
}

TEST_F(IdentifyTest, ATableReadFailureIsReturnedAndLinksNothing) {
  test::SimOptions options = WithId(0x00C0FFEE);
  // Breaks the last of the three table parts, so identification fails after two good exchanges.
  // The ID must be one that no other test links, since links are kept by the library and not by
  // the fixture.
  options.faults = {"kind=bad-sum,cmd=0x55,sub=2"};
  StartLogger(options);
  uint32_t id = 0;
  uint16_t model = 0;
  char name[33] = {};
  EXPECT_EQ(KvAq50Com_GetConctMachInfo(sim().com(), &id, &model, name), KVAQ50_ERR_SUM);
  uint16_t ch1 = 0, ch2 = 0, ch3 = 0;
  EXPECT_EQ(KvAq50Com_GetCurrent(0x00C0FFEE, &ch1, &ch2, &ch3), KVAQ50_ERR_NOT_FOUND);
}

TEST_F(IdentifyTest, ALoggerMovedToAnotherPortIsFoundThereAfterIdentification) {
  const test::SimOptions first = WithId(0x00A5BEEF);
  ASSERT_NO_FATAL_FAILURE(StartAndIdentify(first));
  uint16_t ch1 = 0, ch2 = 0, ch3 = 0;
  ASSERT_EQ(KvAq50Com_GetCurrent(id(), &ch1, &ch2, &ch3), KVAQ50_OK);

  test::SimOptions moved = first;
  moved.com = 9;
  StartLogger(moved);  // unplugged from port 1, plugged in at port 9
  // The link still names port 1, where nothing answers now; a call by ID does not search the other
  // ports.
  EXPECT_EQ(KvAq50Com_GetCurrent(id(), &ch1, &ch2, &ch3), KVAQ50_ERR_NOT_FOUND);
  // Identify asks at the running logger's port, now 9, which renews the link for the same ID.
  ASSERT_NO_FATAL_FAILURE(Identify());
  EXPECT_EQ(id(), first.id);
  EXPECT_EQ(KvAq50Com_GetCurrent(id(), &ch1, &ch2, &ch3), KVAQ50_OK);
}

TEST(UnknownLogger, EveryCallForAnIdNeverIdentifiedFails) {
  uint16_t a = 0, b = 0, c = 0;
  EXPECT_EQ(KvAq50Com_GetCurrent(kUnknownId, &a, &b, &c), KVAQ50_ERR_NOT_FOUND);
  EXPECT_EQ(KvAq50Com_RecStop(kUnknownId), KVAQ50_ERR_NOT_FOUND);
  std::array<uint16_t, 1> ch{};
  std::array<uint8_t, 192> header{};
  EXPECT_EQ(KvAq50Com_GetRecData(kUnknownId, ch.data(), ch.data(), ch.data(), header.data(), 1),
            KVAQ50_ERR_NOT_FOUND);
  // Progress and cancel report a missing table entry with a code of their own, unlike the calls
  // above that would talk to the logger.
  EXPECT_EQ(KvAq50Com_GetRcvStatus(kUnknownId, &a, &b), KVAQ50_ERR_NO_ENTRY);
  EXPECT_EQ(KvAq50Com_CancelDownload(kUnknownId), KVAQ50_ERR_NO_ENTRY);
}

}  // namespace
}  // namespace aq50::linktest
