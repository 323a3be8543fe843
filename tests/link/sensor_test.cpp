// CRC-16/MODBUS, the automatic-calibration frames and the air-pressure arithmetic.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "modbus_crc.h"
#include "result_codes.h"
#include "sensor.h"

namespace aq50::link {
namespace {

// Checks the CRC, the frames that switch automatic calibration, the validation of sensor replies
// and the conversion between air pressure and its two stored words. ReadReply builds valid
// replies, which the rejection test then breaks one field at a time. None of this needs a logger.
TEST(ModbusCrc, MatchesTheStandardCheckValue) {
  constexpr std::string_view kCheck = "123456789";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(kCheck.data()), kCheck.size());
  EXPECT_EQ(ModbusCrc(bytes), 0x4B37);
  // With no input the CRC stays at its initial value.
  EXPECT_EQ(ModbusCrc({}), 0xFFFF);
}

TEST(AutoCalibFrames, CarryRegister0x1FAtStation0xFEWithTheCrcLowByteFirst) {
  // CRC of FE 03 00 1F 00 01 and of FE 06 00 1F 00 B4 / 00 00, worked out independently.
  EXPECT_EQ(AutoCalibReadRequest(), (std::array<uint8_t, 8>{0xFE, 0x03, 0x00, 0x1F, 0x00, 0x01, 0xA1, 0xC3}));
  // On is the register value 0x00B4, which is 180; off is 0.
  EXPECT_EQ(AutoCalibWriteRequest(true), (std::array<uint8_t, 8>{0xFE, 0x06, 0x00, 0x1F, 0x00, 0xB4, 0xAC, 0x74}));
  EXPECT_EQ(AutoCalibWriteRequest(false), (std::array<uint8_t, 8>{0xFE, 0x06, 0x00, 0x1F, 0x00, 0x00, 0xAC, 0x03}));
}

// The value goes high byte first but the CRC low byte first, and the CRC covers the five bytes
// before it.
std::array<uint8_t, 7> ReadReply(uint16_t value) {
  std::array<uint8_t, 7> reply = {0xFE, 0x03, 0x02, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), 0, 0};
  const uint16_t crc = ModbusCrc(std::span<const uint8_t>(reply).first(5));
  reply[5] = static_cast<uint8_t>(crc & 0xFF);
  reply[6] = static_cast<uint8_t>(crc >> 8);
  return reply;
}

TEST(SensorReply, AcceptsAGoodReadAndAnEchoedWrite) {
  const auto reply = ReadReply(180);
  EXPECT_EQ(CheckSensorReply(reply, kModbusReadRegisters), kOk);
  EXPECT_EQ(SensorReplyValue(reply), 180);
  // A write is answered by an echo of the request, so the request itself serves as a good reply.
  const auto write = AutoCalibWriteRequest(true);
  EXPECT_EQ(CheckSensorReply(write, kModbusWriteRegister), kOk);
}

TEST(SensorReply, RejectsEachBrokenField) {
  struct Case {
    const char* what;
    size_t index;
    uint8_t value;
  };
  // Each change is re-covered by a fresh CRC except the first, so only the named field is wrong.
  for (const Case& c : {Case{"crc", 6, 0x00}, Case{"station", 0, 0x01}, Case{"function", 1, 0x06},
                        Case{"byte count", 2, 0x04}}) {
    auto reply = ReadReply(180);
    reply[c.index] = c.value;
    if (c.index < 5) {
      const uint16_t crc = ModbusCrc(std::span<const uint8_t>(reply).first(5));
      reply[5] = static_cast<uint8_t>(crc & 0xFF);
      reply[6] = static_cast<uint8_t>(crc >> 8);
    }
    EXPECT_EQ(CheckSensorReply(reply, kModbusReadRegisters), kErrSensor) << c.what;
  }
  // The temporary array lives until the end of the full expression, so the span is valid during
  // the call.
  EXPECT_EQ(CheckSensorReply(std::span<const uint8_t>(ReadReply(180)).first(6), kModbusReadRegisters), kErrSensor)
      << "too short to hold the CRC";
}

TEST(AirPressure, WordsForKnownPressures) {
  struct Case {
    int32_t pressure;
    int16_t offset;
    uint16_t factor;
  };
  // x = 1 + 0.016 * (p / 10 - 101.325); offset = trunc(10 * (390 - 390 x)); factor = trunc(10000 / x).
  for (const Case& c : {Case{1013, 1, 10004}, Case{800, 1330, 15179}, Case{1100, -541, 8781}}) {
    const PressureWords words = PressureToWords(c.pressure);
    EXPECT_EQ(words.offset, c.offset) << c.pressure;
    EXPECT_EQ(words.factor, c.factor) << c.pressure;
  }
  EXPECT_EQ(PressureFromOffset(1), 1013);
  EXPECT_EQ(PressureFromOffset(1330), 800);
  EXPECT_EQ(PressureFromOffset(0), 1013);  // 101.325 kPa rounds to 1013
}

TEST(AirPressure, EveryPressureFromVacuumToTwiceStandardReadsBackUnchanged) {
  // One pressure step moves the offset by 3900 * 0.0016 = 6.24, so cutting off the fraction loses
  // less than a sixth of a step and rounding recovers the input.
  for (int32_t pressure = 0; pressure <= 2000; ++pressure) {
    ASSERT_EQ(PressureFromOffset(PressureToWords(pressure).offset), pressure) << pressure;
  }
}

TEST(AirPressure, WordsOutOfRangeSaturateInsteadOfWrapping) {
  // Near 38.9 kPa the factor's divisor passes through zero; out-of-range words clamp.
  EXPECT_EQ(PressureToWords(389).factor, 65535);
  EXPECT_EQ(PressureToWords(388).factor, 0);
  EXPECT_EQ(PressureToWords(0).factor, 0);
  EXPECT_EQ(PressureToWords(-100000).offset, 32767);
  EXPECT_EQ(PressureToWords(100000).offset, -32768);
}

}  // namespace
}  // namespace aq50::link
