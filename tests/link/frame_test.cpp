// The command frame: byte sum, request layout and the order of the response checks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "frame.h"
#include "le_bytes.h"
#include "result_codes.h"

namespace aq50::link {
namespace {

// Covers the command frame from both ends: BuildFrame and ByteSum make it, CheckFrame and
// FrameData take it apart, and LeWriter and LeReader carry its little-endian fields. GoodResponse
// supplies an intact frame, CheckCases damages copies of it, and Resum renews the sum where the
// damage should be the sole fault. The rows then run through one parameterised test that expects
// the code of the first check to fail. The buffer size and the received count are kept apart in
// the rows, because a short read leaves the buffer at its full length.
TEST(ByteSum, DropsTheCarry) {
  EXPECT_EQ(ByteSum({}), 0);
  const std::vector<uint8_t> bytes(300, 0xFF);  // 300 * 255 = 76500 = 0x12AD4
  EXPECT_EQ(ByteSum(bytes), 0x2AD4);
}

TEST(BuildFrame, LaysOutHeaderDataAndSum) {
  const std::array<uint8_t, 2> data = {0xAB, 0xCD};
  const std::vector<uint8_t> frame = BuildFrame(0x55, 0x02, data);
  const std::vector<uint8_t> expected = {0x01, 0x55, 0x02, 0x02, 0x00, 0xAB, 0xCD,
                                         // 0x01 + 0x55 + 0x02 + 0x02 + 0xAB + 0xCD = 0x1D2
                                         0xD2, 0x01};
  EXPECT_EQ(frame, expected);
  // Without data the length field is zero and the sum, 0x01 + 0x33 = 0x34, directly follows the
  // five header bytes.
  EXPECT_EQ(BuildFrame(0x33, 0, {}), (std::vector<uint8_t>{0x01, 0x33, 0x00, 0x00, 0x00, 0x34, 0x00}));
}

// A well-formed response of command 0x33 carrying 8 data bytes.
std::vector<uint8_t> GoodResponse(uint8_t status = kStatusAccepted) {
  const std::array<uint8_t, 8> data = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> frame = BuildFrame(0x33, status, data);
  return frame;
}

// Recomputes the sum over all but the last kFrameSumSize bytes and stores it in place, low byte
// first. The frame must be at least that long, or the unsigned subtraction wraps.
void Resum(std::vector<uint8_t>& frame) {
  const size_t sumOffset = frame.size() - kFrameSumSize;
  LeWriter(frame).U16(sumOffset, ByteSum(std::span<const uint8_t>(frame).first(sumOffset)));
}

struct CheckCase {
  const char* name;
  std::vector<uint8_t> buffer;
  // Counts the bytes that arrived, which may be fewer than buffer holds; the unused tail is zero.
  size_t received;
  bool checkStatus;
  int32_t expected;
};

// Failure messages name the row.
void PrintTo(const CheckCase& row, std::ostream* out) { *out << row.name; }

std::vector<CheckCase> CheckCases() {
  std::vector<CheckCase> cases;
  const std::vector<uint8_t> good = GoodResponse();
  cases.push_back({"WellFormed", good, good.size(), true, kOk});
  cases.push_back({"NothingArrivedFailsTheStartByte", std::vector<uint8_t>(good.size(), 0), 0, true, kErrNoStart});
  auto badStart = good;
  // The sum is left stale here, so the row also proves that the start byte is judged before the
  // sum.
  badStart[0] = 0x02;
  cases.push_back({"WrongStartByte", badStart, good.size(), true, kErrNoStart});
  auto badCommand = good;
  badCommand[1] = 0x34;
  Resum(badCommand);
  cases.push_back({"OtherCommandCode", badCommand, good.size(), true, kErrCommand});
  auto rejected = GoodResponse(kStatusRejected);
  cases.push_back({"Rejected", rejected, rejected.size(), true, kErrRejected});
  auto recording = GoodResponse(kStatusRecording);
  cases.push_back({"RefusedWhileRecording", recording, recording.size(), true, kErrRecording});
  auto otherStatus = GoodResponse(0x00);
  cases.push_back({"OtherStatus", otherStatus, otherStatus.size(), true, kErrStatus});
  auto sequence = GoodResponse(0x37);
  cases.push_back({"StatusIgnoredForDataBlocks", sequence, sequence.size(), false, kOk});
  auto badLength = good;
  // The frame still carries 8 data bytes, so a length of 9 contradicts the received count even
  // though the sum is right again.
  badLength[3] = 9;
  Resum(badLength);
  cases.push_back({"LengthFieldDisagrees", badLength, good.size(), true, kErrLengthField});
  auto oneShort = good;
  oneShort.back() = 0;  // the last byte never came
  // A length of 8 calls for 5 + 8 + 2 = 15 bytes, but only 14 are reported.
  cases.push_back({"OneByteShortIsALengthFieldError", oneShort, good.size() - 1, true, kErrLengthField});
  // Start byte, command and status are intact, so the checks get as far as the length field, which
  // reads zero.
  std::vector<uint8_t> fewBytes(good.size(), 0);
  for (size_t i = 0; i < 3; ++i) fewBytes[i] = good[i];
  cases.push_back({"ThreeBytesOnly", fewBytes, 3, true, kErrLengthField});
  auto badSum = good;
  badSum[6] ^= 0x40;
  cases.push_back({"SumMismatch", badSum, good.size(), true, kErrSum});
  // A well-formed frame one data byte short passes: the length is the caller's last check.
  const std::array<uint8_t, 7> shorter = {1, 2, 3, 4, 5, 6, 7};
  auto wellFormedShort = BuildFrame(0x33, kStatusAccepted, shorter);
  // Taken before the padding byte is added: 5 + 7 + 2 = 14 bytes received in a 15-byte buffer.
  const size_t shortSize = wellFormedShort.size();
  wellFormedShort.push_back(0);
  cases.push_back({"WellFormedButShorterPasses", wellFormedShort, shortSize, true, kOk});
  return cases;
}

class CheckFrameCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckFrameCases, GivesTheFirstFailingCheck) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(CheckFrame(c.buffer, c.received, 0x33, c.checkStatus), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Responses, CheckFrameCases, ::testing::ValuesIn(CheckCases()),
                         [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

TEST(FrameData, IsTheBytesBetweenHeaderAndSum) {
  const auto frame = GoodResponse();
  const auto data = FrameData(frame);
  ASSERT_EQ(data.size(), 8u);
  EXPECT_EQ(data.front(), 1);
  EXPECT_EQ(data.back(), 8);
}

TEST(LittleEndian, ReadsAndWritesWithinBounds) {
  std::array<uint8_t, 6> bytes{};
  LeWriter out(bytes);
  out.U16(0, 0x1234);
  out.I32(2, -2);
  EXPECT_TRUE(out.ok());
  EXPECT_EQ(bytes, (std::array<uint8_t, 6>{0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF}));
  const LeReader in(bytes);
  EXPECT_EQ(in.U16(0), 0x1234);
  EXPECT_EQ(in.I32(2), -2);
  EXPECT_EQ(in.I16(4), -1);
  EXPECT_TRUE(in.ok());

  out.U32(3, 0xAABBCCDD);  // would end past the buffer
  EXPECT_FALSE(out.ok());
  // The refused write must leave no partial result; a byte-by-byte write would have put 0xDD here.
  EXPECT_EQ(bytes[3], 0xFF);
  // Offset 5 is the last byte, so a two-byte read runs over the end, yields 0 and clears ok().
  EXPECT_EQ(in.U16(5), 0);
  EXPECT_FALSE(in.ok());
}

}  // namespace
}  // namespace aq50::link
