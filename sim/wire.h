// The logger's side of the serial protocol: frame bytes, command codes,
// status bytes, reply lengths and the offsets of the settings table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace aq50sim::wire {

// Frame: [0x01, command, sub-code or status, length lo, length hi, data..., sum lo, sum hi].
inline constexpr uint8_t kFrameStart = 0x01;
inline constexpr std::size_t kHeaderSize = 5;    // start, command, sub/status, length
inline constexpr std::size_t kSumSize = 2;
inline constexpr std::size_t kFrameOverhead = kHeaderSize + kSumSize;
// The longest request the PC sends carries 80 data bytes (a history block);
// a length field beyond this bound cannot start a real request.
inline constexpr std::size_t kMaxRequestData = 128;

// Status byte of a reply.
inline constexpr uint8_t kStatusAccepted = 0x06;
inline constexpr uint8_t kStatusRejected = 0x15;
inline constexpr uint8_t kStatusRefused = 0x09;

// Sub-codes of the block request.
inline constexpr uint8_t kBlockNext = 0x06;
inline constexpr uint8_t kBlockAgain = 0x15;

// Command codes.
enum Command : uint8_t {
  kCmdSetRadio = 0x20,
  kCmdGetRadio = 0x21,
  kCmdRecStop = 0x32,
  kCmdGetCurrent = 0x33,
  kCmdGetRecNum = 0x34,
  kCmdGetMacCode = 0x35,  // also carries the firmware version
  kCmdSetUnit = 0x37,
  kCmdSetDisplay = 0x38,
  kCmdGetBattery = 0x39,
  kCmdSwitchLock = 0x3A,
  kCmdRecStart = 0x3D,
  kCmdGetHeader = 0x40,
  kCmdGetBlock = 0x41,
  kCmdSetChName = 0x50,
  kCmdGetChName = 0x51,
  kCmdGetTable = 0x55,
  kCmdSetCalibration = 0x5B,
  kCmdGetCalibration = 0x5C,
  kCmdSetHistory = 0x5D,
  kCmdGetHistory = 0x5E,
  kCmdPressure = 0x5F,
  kCmdSetMacName = 0x60,
  kCmdGetMacName = 0x61,
  kCmdSensor = 0xA6,
};

// Reply data lengths (reply frame length minus the 7 framing bytes).
inline constexpr std::size_t kTableBlockSize = 64;
inline constexpr std::size_t kTableBlocks = 3;
inline constexpr std::size_t kWordsReplySize = 8;        // current, battery, mac code
inline constexpr std::size_t kChNamesReplySize = 64;
inline constexpr std::size_t kNameHalfSize = 16;
inline constexpr std::size_t kMacNameFrameSize = 18;     // a name half plus two zero bytes
inline constexpr std::size_t kRadioFlagCount = 4;
inline constexpr std::size_t kPressureDataSize = 16;
inline constexpr std::size_t kCalibrationBlockSize = 12;
inline constexpr std::size_t kHistoryBlockSize = 80;
inline constexpr std::size_t kRecNumReplySize = 2;
inline constexpr std::size_t kRecStartRequestSize = 42;
inline constexpr std::size_t kTransferBlockSize = 1024;

// Sub-codes of the calibration and history commands.
inline constexpr uint8_t kSubCh2Ch3 = 1;
inline constexpr uint8_t kSubCh1 = 2;
// Sub-codes of the logger-name commands.
inline constexpr uint8_t kSubNameFirstHalf = 1;
inline constexpr uint8_t kSubNameSecondHalf = 0;
// Sub-codes of the air-pressure command.
inline constexpr uint8_t kSubPressureRead = 0;
inline constexpr uint8_t kSubPressureWrite = 1;

// Recorded data: three 16-bit codes a record.
inline constexpr std::size_t kRecordSize = 6;
inline constexpr std::size_t kMemoryRecords = 8000;

// Settings table.
inline constexpr std::size_t kTableSize = 192;
namespace table {
inline constexpr std::size_t kInterval = 0;
inline constexpr std::size_t kStartTime = 2;      // 64-bit
inline constexpr std::size_t kStartMode = 10;
inline constexpr std::size_t kRecordMode = 11;
inline constexpr std::size_t kDelay = 12;         // 32-bit
inline constexpr std::size_t kByte16 = 16;
inline constexpr std::size_t kCh1Judge = 17;
inline constexpr std::size_t kCh1Lower = 18;
inline constexpr std::size_t kCh1Upper = 20;
inline constexpr std::size_t kCh2Judge = 22;
inline constexpr std::size_t kCh2Lower = 23;
inline constexpr std::size_t kCh2Upper = 25;
inline constexpr std::size_t kCh3Judge = 27;
inline constexpr std::size_t kCh3Lower = 28;
inline constexpr std::size_t kCh3Upper = 30;
inline constexpr std::size_t kPowerSaving = 37;
inline constexpr std::size_t kLcdUnit = 41;
inline constexpr std::size_t kLcdDisplay = 42;
inline constexpr std::size_t kLock = 44;
inline constexpr std::size_t kId = 45;            // 32-bit
inline constexpr std::size_t kCh1Kind = 50;
inline constexpr std::size_t kCh2Kind = 51;
inline constexpr std::size_t kCh3Kind = 52;
inline constexpr std::size_t kLastDataNumber = 56;  // transfer header only
inline constexpr std::size_t kBytesToSend = 58;     // transfer header only
inline constexpr std::size_t kBytesHeld = 60;       // transfer header only
inline constexpr std::size_t kModelCode = 62;
inline constexpr std::size_t kChannelNames = 64;  // three 16-byte channel names, 64..111
inline constexpr std::size_t kNameSecondHalf = 128;
inline constexpr std::size_t kNameFirstHalf = 146;
inline constexpr std::size_t kByte164 = 164;
inline constexpr std::size_t kInfrared = 166;
inline constexpr std::size_t kCalTime = 168;        // 32-bit
inline constexpr std::size_t kCh1Slope = 172;
inline constexpr std::size_t kCh1Intercept = 174;
inline constexpr std::size_t kCh2Slope = 184;
inline constexpr std::size_t kCh2Intercept = 186;
inline constexpr std::size_t kCh3Slope = 188;
inline constexpr std::size_t kCh3Intercept = 190;
}  // namespace table

inline constexpr uint8_t kStartImmediate = 0;
inline constexpr uint8_t kStartReserved = 1;
inline constexpr uint8_t kStartButton = 2;
inline constexpr uint8_t kRecordOneTime = 0x80;
inline constexpr uint8_t kRecordEndless = 0x00;

inline constexpr uint8_t kKindCo2 = 66;
inline constexpr uint8_t kKindTemperature = 13;
inline constexpr uint8_t kKindHumidity = 208;
inline constexpr uint16_t kModelAq50 = 1124;
inline constexpr uint16_t kNoCo2Limit = 0xF000;
inline constexpr uint16_t kNoLimit = 0xEEEE;

// Recording-start request (command 0x3D) offsets.
namespace recstart {
inline constexpr std::size_t kInterval = 0;
inline constexpr std::size_t kStartTime = 2;
inline constexpr std::size_t kStartMode = 10;
inline constexpr std::size_t kRecordMode = 11;
inline constexpr std::size_t kDelay = 12;
inline constexpr std::size_t kByte164 = 16;
inline constexpr std::size_t kByte16 = 17;
inline constexpr std::size_t kCh1Judge = 18;
inline constexpr std::size_t kCh1Lower = 19;
inline constexpr std::size_t kCh1Upper = 21;
inline constexpr std::size_t kCh2Judge = 23;
inline constexpr std::size_t kCh2Lower = 24;
inline constexpr std::size_t kCh2Upper = 26;
inline constexpr std::size_t kCh3Judge = 28;
inline constexpr std::size_t kCh3Lower = 29;
inline constexpr std::size_t kCh3Upper = 31;
inline constexpr std::size_t kPowerSaving = 38;
}  // namespace recstart

// Calibration block offsets (both blocks share the time and the first pair).
namespace cal {
inline constexpr std::size_t kTime = 0;
inline constexpr std::size_t kSlopeA = 4;
inline constexpr std::size_t kInterceptA = 6;
inline constexpr std::size_t kSlopeB = 8;
inline constexpr std::size_t kInterceptB = 10;
inline constexpr int16_t kNeutralSlope = 1000;
}  // namespace cal

// History block: two cumulative slopes (doubles, thousandths) after four 15-byte records.
namespace history {
inline constexpr std::size_t kSlot0Slope = 60;
inline constexpr std::size_t kSlot1Slope = 68;
inline constexpr double kNeutralSlope = 1000.0;
}  // namespace history

// The CO2 sensor behind command 0xA6 speaks Modbus RTU.
namespace modbus {
inline constexpr uint8_t kStation = 0xFE;
inline constexpr uint8_t kReadHolding = 0x03;
inline constexpr uint8_t kWriteSingle = 0x06;
inline constexpr uint16_t kAutoCalRegister = 0x001F;
inline constexpr uint16_t kAutoCalOn = 180;
inline constexpr std::size_t kRequestSize = 8;
inline constexpr uint8_t kExceptionFlag = 0x80;
inline constexpr uint8_t kIllegalFunction = 0x01;
inline constexpr uint8_t kIllegalAddress = 0x02;
}  // namespace modbus

}  // namespace aq50sim::wire
