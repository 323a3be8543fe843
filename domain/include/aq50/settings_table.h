// The logger's 192-byte settings table: where each field the system uses
// lies, and what its values mean. The logger returns the same layout as the
// header of a transfer, with three fields of its own there (56, 58, 60).
// Numbers are little-endian and go through aq50/le_bytes.h; nothing here
// reads a buffer. Bytes the system does not interpret are stored as received.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "aq50/reading_codes.h"

namespace aq50::table {

inline constexpr size_t kSize = 192;
// The logger hands the table over in three parts of 64 bytes.
inline constexpr size_t kReadPartSize = 64;
inline constexpr size_t kReadParts = kSize / kReadPartSize;

// The model this system speaks to.
inline constexpr uint16_t kModelCode = 1124;
// Records a logger's memory holds.
inline constexpr int32_t kMaxRecords = 8000;
// Bytes per record in a transfer: three 16-bit codes in channel order.
inline constexpr int32_t kBytesPerRecord = 6;

inline constexpr size_t kChannels = 3;

// ---------------------------------------------------------------------------
// Recording settings.

inline constexpr size_t kInterval = 0;       // 2 bytes, seconds between records
inline constexpr size_t kStartTime = 2;      // 8 bytes, signed seconds since 1970, low half first
inline constexpr size_t kStartTimeSize = 8;
inline constexpr size_t kStartMode = 10;     // 1 byte, StartMode
inline constexpr size_t kRecordMode = 11;    // 1 byte, see IsOneTime
// 4 bytes, seconds: the delay to a reserved start when written; in a transfer
// header the value subtracted when the start time is counted back.
inline constexpr size_t kCountBack = 12;
inline constexpr size_t kByte16 = 16;        // not interpreted; the recording start writes it

enum StartMode : uint8_t {
  kStartImmediate = 0,
  kStartReserved = 1,  // starts at the start time
  kStartButton = 2,    // started with the logger's own button; the table then has no start time
};

inline constexpr uint8_t kRecordOneTime = 0x80;  // stops when the memory is full
inline constexpr uint8_t kRecordEndless = 0x00;  // overwrites the oldest record
// The screens and the tool show every value but 0x80 as endless; the data
// file marks a recording endless only for 0x00 exactly.
constexpr bool IsOneTime(uint8_t recordMode) { return recordMode == kRecordOneTime; }

// ---------------------------------------------------------------------------
// Per channel (CO2, temperature, humidity): where its fields lie.

struct ChannelFields {
  size_t judgement;  // 1 byte, minutes before a limit warning; 0 stands for 30 seconds
  size_t lower;      // 2 bytes, lower warning limit (a code of the channel's kind)
  size_t upper;      // 2 bytes, upper warning limit
  size_t kind;       // 1 byte, the channel kind code
  size_t name;       // kChannelNameSize bytes, Shift_JIS
  size_t slope;      // 2 bytes, signed thousandths (1000 = no correction)
  size_t intercept;  // 2 bytes, signed: whole ppm for CO2, thousandths otherwise
};

inline constexpr std::array<ChannelFields, kChannels> kChannel = {{
    {17, 18, 20, 50, 64, 172, 174},
    {22, 23, 25, 51, 80, 184, 186},
    {27, 28, 30, 52, 96, 188, 190},
}};

inline constexpr size_t kChannelNameSize = 16;
inline constexpr int kJudgementZeroSeconds = 30;  // what a judgement time of 0 stands for

// The channel kind codes the logger gives its channels.
inline constexpr uint8_t kKindCo2 = 66;
inline constexpr uint8_t kKindTemperature = 13;
inline constexpr uint8_t kKindHumidity = 208;
inline constexpr std::array<uint8_t, kChannels> kKinds = {kKindCo2, kKindTemperature, kKindHumidity};

// A limit field holding its channel's no-limit code has no limit set.
inline constexpr uint16_t kNoLimitCo2 = reading::kCo2NoValue;
inline constexpr uint16_t kNoLimit = reading::kNoValue;  // temperature and humidity
constexpr bool IsNoLimit(uint8_t kind, uint16_t code) {
  return kind == kKindCo2 ? reading::IsCo2NoValue(code) : code == kNoLimit;
}

// ---------------------------------------------------------------------------
// The logger's own settings.

inline constexpr size_t kPowerSaving = 37;  // 1 byte: 0 off, 1 on
inline constexpr size_t kLcdUnit = 41;      // 1 byte, LcdUnit
inline constexpr size_t kLcdDisplay = 42;   // 1 byte, LcdDisplay
inline constexpr size_t kButtonLock = 44;   // 1 byte: 0 unlocked
inline constexpr size_t kLoggerId = 45;     // 4 bytes
inline constexpr size_t kBatteryLevel = 49; // 1 byte, see BatteryLevelOf
inline constexpr size_t kModel = 62;        // 2 bytes, the model code
inline constexpr size_t kByte164 = 164;     // not interpreted; the recording start writes it
inline constexpr size_t kInfrared = 166;    // 1 byte: 1 = infrared communication allowed
inline constexpr size_t kAdjustTime = 168;  // 4 bytes, seconds since 1970 of the last adjustment

enum LcdUnit : uint8_t { kLcdCelsius = 0, kLcdFahrenheit = 1 };
enum LcdDisplay : uint8_t { kLcdAlternate = 0, kLcdTemperatureOnly = 1, kLcdHumidityOnly = 2 };
inline constexpr uint8_t kInfraredAllowed = 1;

// The battery level lives in the low four bits: 0-5 fine, 6-7 low, 8-15 empty.
enum class BatteryLevel { kFine, kLow, kEmpty };
constexpr BatteryLevel BatteryLevelOf(uint8_t levelByte) {
  const uint8_t level = levelByte & 0x0F;
  if (level >= 8) return BatteryLevel::kEmpty;
  if (level >= 6) return BatteryLevel::kLow;
  return BatteryLevel::kFine;
}

// ---------------------------------------------------------------------------
// The logger name: 32 bytes of Shift_JIS kept in two halves, the first half
// behind the second.

inline constexpr size_t kNameSecondHalf = 128;
inline constexpr size_t kNameFirstHalf = 146;
inline constexpr size_t kNameHalfSize = 16;
inline constexpr size_t kDeviceNameSize = 2 * kNameHalfSize;

// ---------------------------------------------------------------------------
// Fields only a transfer header carries.

inline constexpr size_t kLastDataNumber = 56;  // 2 bytes
inline constexpr size_t kBytesToSend = 58;     // 2 bytes, what the transfer is about to send
inline constexpr size_t kBytesHeld = 60;       // 2 bytes, what the logger holds

}  // namespace aq50::table
