// The fields of the logger's 192-byte settings table that the command-line
// tool shows, beyond those the device list copies (device_entry.h, rec_table).
// Numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace aq50::cli::table {

inline constexpr size_t kInterval = 0;     // 2 bytes, seconds
inline constexpr size_t kStartTime = 2;    // 8 bytes, signed seconds since 1970, low half first
inline constexpr size_t kStartMode = 10;   // see kStart*
inline constexpr size_t kRecordMode = 11;  // see kRecord*
// Per channel: judgement time in minutes (0 = 30 seconds), lower and upper
// warning limit (2 bytes each).
inline constexpr size_t kCh1Judge = 17;
inline constexpr size_t kCh1Lower = 18;
inline constexpr size_t kCh1Upper = 20;
inline constexpr size_t kCh2Judge = 22;
inline constexpr size_t kCh2Lower = 23;
inline constexpr size_t kCh2Upper = 25;
inline constexpr size_t kCh3Judge = 27;
inline constexpr size_t kCh3Lower = 28;
inline constexpr size_t kCh3Upper = 30;
inline constexpr size_t kPowerSaving = 37;  // 0 off, 1 on
inline constexpr size_t kLcdUnit = 41;      // 0 °C, 1 °F
inline constexpr size_t kLcdDisplay = 42;   // 0 alternating, 1 temperature, 2 humidity
inline constexpr size_t kButtonLock = 44;   // 0 unlocked
inline constexpr size_t kBatteryLevel = 49;  // low 4 bits: 0-5 fine, 6-7 low, 8-15 empty
inline constexpr size_t kInfrared = 166;    // 1 = infrared communication allowed

inline constexpr uint8_t kStartImmediate = 0;
inline constexpr uint8_t kStartReserved = 1;
inline constexpr uint8_t kStartButton = 2;
inline constexpr uint8_t kRecordOneTime = 0x80;  // any other value: endless

}  // namespace aq50::cli::table
