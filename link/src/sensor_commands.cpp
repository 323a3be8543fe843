// Automatic calibration of the CO2 sensor and the air-pressure correction.
#include <cmath>
#include <limits>

#include "KvAq50Com.h"
#include "exchange.h"
#include "le_bytes.h"
#include "modbus_crc.h"
#include "result_codes.h"
#include "sensor.h"

namespace aq50::link {
namespace {

constexpr uint8_t kCommandSensor = 0xA6;
constexpr uint8_t kCommandPressure = 0x5F;
constexpr uint8_t kSubPressureRead = 0;
constexpr uint8_t kSubPressureWrite = 1;
constexpr size_t kPressureDataSize = 16;

constexpr uint8_t kSensorStation = 0xFE;
constexpr uint16_t kAutoCalibRegister = 0x001F;
constexpr uint16_t kReadOneRegister = 1;
constexpr uint8_t kReadReplyByteCount = 2;
constexpr size_t kCrcSize = 2;

// The pressure formula: x = 1 + 0.016 * (kPa - 101.325), offset = 10 * (390 - 390 * x).
constexpr double kPressureSlope = 0.016;
// At this pressure x is exactly 1 and the offset is 0.
constexpr double kStandardPressureKpa = 101.325;
constexpr double kSensorBase = 390.0;
constexpr double kFactorScale = 10000.0;
constexpr double kWordScale = 10.0;

uint8_t High(uint16_t value) { return static_cast<uint8_t>(value >> 8); }
uint8_t Low(uint16_t value) { return static_cast<uint8_t>(value & 0xFF); }

// Fills the last two of the eight bytes with the CRC over the first six. The little-endian write
// puts the CRC low byte first, as Modbus RTU requires, although the register and value fields
// before it are high byte first.
std::array<uint8_t, kModbusRequestSize> WithCrc(std::array<uint8_t, kModbusRequestSize> frame) {
  const size_t body = frame.size() - kCrcSize;
  LeWriter(frame).U16(body, ModbusCrc(std::span<const uint8_t>(frame).first(body)));
  return frame;
}

// Truncation toward zero into the range of T; out-of-range values saturate.
template <typename T>
T TruncateTo(double value) {
  const double truncated = std::trunc(value);
  // The negated comparison also catches NaN, which fails every comparison and so becomes the
  // minimum. Casting NaN or an out-of-range value to an integer would be undefined behaviour.
  if (!(truncated >= static_cast<double>(std::numeric_limits<T>::min()))) return std::numeric_limits<T>::min();
  if (truncated > static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(truncated);
}

}  // namespace

// Before its CRC the frame reads FE 03 00 1F 00 01. The two trailing zeros only hold the place of
// the CRC.
std::array<uint8_t, kModbusRequestSize> AutoCalibReadRequest() {
  return WithCrc({kSensorStation, kModbusReadRegisters, High(kAutoCalibRegister), Low(kAutoCalibRegister),
                  High(kReadOneRegister), Low(kReadOneRegister), 0, 0});
}

// The value bytes are 00 B4 (180) for on and 00 00 for off.
std::array<uint8_t, kModbusRequestSize> AutoCalibWriteRequest(bool on) {
  const uint16_t value = on ? kAutoCalibOn : 0;
  return WithCrc({kSensorStation, kModbusWriteRegister, High(kAutoCalibRegister), Low(kAutoCalibRegister),
                  High(value), Low(value), 0, 0});
}

// The function code selects the expected size, and every check uses that size rather than
// reply.size(), so extra bytes behind it are ignored. For a read the CRC covers bytes 0-4 and is
// taken from bytes 5-6; for a write it covers bytes 0-5. The size test must come first, since the
// later reads rely on it.
int32_t CheckSensorReply(std::span<const uint8_t> reply, uint8_t function) {
  const size_t size = function == kModbusReadRegisters ? kModbusReadReplySize : kModbusWriteReplySize;
  if (reply.size() < size) return kErrSensor;
  const size_t body = size - kCrcSize;
  const LeReader in(reply);
  if (in.U16(body) != ModbusCrc(reply.first(body))) return kErrSensor;
  if (in.U8(0) != kSensorStation || in.U8(1) != function) return kErrSensor;
  if (function == kModbusReadRegisters && in.U8(2) != kReadReplyByteCount) return kErrSensor;
  return kOk;
}

// Expects a reply that CheckSensorReply has accepted as a read. The value is put together by hand
// because the reader's 16-bit access is little-endian: bytes 00 B4 give 180.
uint16_t SensorReplyValue(std::span<const uint8_t> reply) {
  const LeReader in(reply);
  return static_cast<uint16_t>((in.U8(3) << 8) | in.U8(4));
}

// For 1000 (100.0 kPa) x is 0.9788, so the offset 82.68 is cut to 82 and the factor 10216.59 to
// 10216.
PressureWords PressureToWords(int32_t pressure) {
  const double x = 1.0 + kPressureSlope * (pressure / kWordScale - kStandardPressureKpa);
  // Saturation matters for the factor when x comes near zero: at 38.9 kPa x is 0.0012 and the
  // factor stops at 65535.
  return PressureWords{TruncateTo<int16_t>(kWordScale * (kSensorBase - kSensorBase * x)),
                       TruncateTo<uint16_t>(kFactorScale / x)};
}

// Solves the offset formula for the pressure; the factor is not needed.
int32_t PressureFromOffset(int16_t offset) {
  const double kpa = ((kSensorBase - offset / kWordScale) / kSensorBase - 1.0) / kPressureSlope + kStandardPressureKpa;
  // Adding 0.5 before the cut rounds to the nearest unit and makes up for the fraction lost in the
  // offset: 82 gives about 1000.11, which returns as 1000.
  return TruncateTo<int32_t>(kWordScale * kpa + 0.5);
}

namespace {

// One sensor exchange: the frame check, then the sensor reply check, and only
// then the length of the response.
int32_t SensorExchange(uint32_t id, std::span<const uint8_t> request, uint8_t function, std::span<uint8_t> response) {
  OpenedPort opened;
  if (const int32_t rc = opened.OpenForId(id); rc != kOk) return rc;
  size_t received = 0;
  if (const int32_t rc = opened.Transact(Request{kCommandSensor, 0, request}, response, kWaitsSensor, &received);
      rc != kOk) {
    return rc;
  }
  // A reply that fails here gives kErrSensor even if its length is wrong as well; kErrLength is
  // left for replies whose contents passed.
  if (const int32_t rc = CheckSensorReply(FrameData(response), function); rc != kOk) return rc;
  if (received != response.size()) return kErrLength;
  return kOk;
}

// Any register value other than kAutoCalibOn is reported as 0. *on is written only after the reply
// has passed all checks.
int32_t GetAutoCalib(uint32_t id, int32_t* on) {
  if (on == nullptr) return kErrArgument;
  Response<kModbusReadReplySize> response{};
  const auto request = AutoCalibReadRequest();
  if (const int32_t rc = SensorExchange(id, request, kModbusReadRegisters, response); rc != kOk) return rc;
  *on = SensorReplyValue(FrameData(response)) == kAutoCalibOn ? 1 : 0;
  return kOk;
}

// Only the value 1 switches calibration on; every other value, nonzero ones included, writes 0.
int32_t SetAutoCalib(uint32_t id, int32_t on) {
  Response<kModbusWriteReplySize> response{};
  const auto request = AutoCalibWriteRequest(on == 1);
  return SensorExchange(id, request, kModbusWriteRegister, response);
}

// The read request carries a full block of zeros, and only the first word of the reply, the signed
// offset, is used.
int32_t GetPressure(uint32_t id, int32_t* pressure) {
  if (pressure == nullptr) return kErrArgument;
  const std::array<uint8_t, kPressureDataSize> data{};
  Response<kPressureDataSize> response{};
  if (const int32_t rc = ExchangeOnce(id, Request{kCommandPressure, kSubPressureRead, data}, response, kWaitsSensor);
      rc != kOk) {
    return rc;
  }
  *pressure = PressureFromOffset(LeReader(FrameData(response)).I16(0));
  return kOk;
}

// The offset goes to bytes 0-1 and the factor to bytes 2-3; the other twelve bytes stay zero. The
// reply must have room for a block of the same size, but its contents are not looked at here.
int32_t SetPressure(uint32_t id, int32_t pressure) {
  const PressureWords words = PressureToWords(pressure);
  std::array<uint8_t, kPressureDataSize> data{};
  LeWriter out(data);
  out.I16(0, words.offset);
  out.U16(2, words.factor);
  Response<kPressureDataSize> response{};
  return ExchangeOnce(id, Request{kCommandPressure, kSubPressureWrite, data}, response, kWaitsSensor);
}

}  // namespace
}  // namespace aq50::link

int32_t KvAq50Com_GetAutoCalibSetting(uint32_t id, int32_t* on) { return aq50::link::GetAutoCalib(id, on); }

int32_t KvAq50Com_SetAutoCalibSetting(uint32_t id, int32_t on) { return aq50::link::SetAutoCalib(id, on); }

int32_t KvAq50Com_GetAirPressureSetting(uint32_t id, int32_t* pressure) {
  return aq50::link::GetPressure(id, pressure);
}

int32_t KvAq50Com_SetAirPressureSetting(uint32_t id, int32_t pressure) {
  return aq50::link::SetPressure(id, pressure);
}
