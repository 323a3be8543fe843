// The CO2 sensor's settings that pass through the logger: automatic
// calibration as a Modbus RTU frame carried inside command 0xA6, and the
// air-pressure correction words of command 0x5F.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace aq50::link {

inline constexpr size_t kModbusRequestSize = 8;
inline constexpr size_t kModbusReadReplySize = 7;   // station, function, byte count, value (2), CRC (2)
inline constexpr size_t kModbusWriteReplySize = 8;  // the echoed request
inline constexpr uint8_t kModbusReadRegisters = 0x03;
inline constexpr uint8_t kModbusWriteRegister = 0x06;
// Register value that switches automatic calibration on; 0 switches it off.
inline constexpr uint16_t kAutoCalibOn = 180;

// Modbus request reading the automatic-calibration register.
std::array<uint8_t, kModbusRequestSize> AutoCalibReadRequest();
// Modbus request writing it: kAutoCalibOn when on, else 0.
std::array<uint8_t, kModbusRequestSize> AutoCalibWriteRequest(bool on);
// Checks a sensor reply (the data bytes of the logger's response, taken at
// their fixed places whatever the length): CRC, station, function and, for a
// read, the byte count. kOk or kErrSensor.
int32_t CheckSensorReply(std::span<const uint8_t> reply, uint8_t function);
// The register value of a checked read reply (big-endian on the wire).
uint16_t SensorReplyValue(std::span<const uint8_t> reply);

// Air pressure in units of 0.1 kPa, to and from the logger's correction words.
struct PressureWords {
  int16_t offset;   // 10 * (390 - 390 * x)
  uint16_t factor;  // 10000 / x
};
PressureWords PressureToWords(int32_t pressure);
int32_t PressureFromOffset(int16_t offset);

}  // namespace aq50::link
