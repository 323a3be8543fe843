// The Tavlo data file (".thc"): the constants the writer and the reader share.
// docs/datafile-format.md describes the layout byte by byte; every number here
// appears there once more, and nowhere else in the library.
//
// In short: a 16-byte file header (magic, major and minor version, header
// length), then records of tag (4 ASCII bytes), body length (32-bit) and body:
// one HEAD, one CHAN per saved channel, and END last. A CHAN body is itself a
// run of such records, one item per kind of value the writer was given.
// Numbers are little-endian. END holds the file length and a CRC-32 over every
// byte before the CRC itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace aq50::datafile {

inline constexpr std::array<uint8_t, 8> kMagic = {0x89, 'T', 'H', 'C', 0x0D, 0x0A, 0x1A, 0x0A};
// A reader refuses a newer major version; a newer minor version only adds
// records, items or trailing fields, which an older reader skips.
inline constexpr uint16_t kMajorVersion = 1;
inline constexpr uint16_t kMinorVersion = 0;

inline constexpr size_t kMagicOffset = 0;
inline constexpr size_t kMajorOffset = 8;
inline constexpr size_t kMinorOffset = 10;
inline constexpr size_t kHeaderLengthOffset = 12;
inline constexpr size_t kFileHeaderSize = 16;

// Tag and body length ahead of every record and every item.
inline constexpr size_t kRecordHeadSize = 8;

// The tag is the 4 ASCII bytes as they stand in the file, read as a
// little-endian 32-bit number.
constexpr uint32_t MakeTag(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24);
}

// Records.
inline constexpr uint32_t kTagHeader = MakeTag("HEAD");
inline constexpr uint32_t kTagChannel = MakeTag("CHAN");
inline constexpr uint32_t kTagEnd = MakeTag("END ");

// HEAD body: channel count (16-bit), then each registered channel number (16-bit).
inline constexpr size_t kHeaderBodyMinSize = 2;

// END body: file length (64-bit), CRC-32 (32-bit). END is always the last
// 20 bytes of the file, and its form never changes within a major version.
inline constexpr size_t kEndBodySize = 12;
inline constexpr size_t kEndRecordSize = kRecordHeadSize + kEndBodySize;
inline constexpr size_t kCrcSize = 4;

// Items of a CHAN body, with the size of the fields this version knows.
inline constexpr uint32_t kItemName = MakeTag("NAME");         // channel, length, bytes
inline constexpr uint32_t kItemMachine = MakeTag("MACH");      // channel, length, bytes
inline constexpr uint32_t kItemStartTime = MakeTag("STIM");    // see kStartTimeSize
inline constexpr uint32_t kItemInterval = MakeTag("INTV");     // interval, byte
inline constexpr uint32_t kItemAttribute = MakeTag("ATTR");    // byte
inline constexpr uint32_t kItemVersion = MakeTag("VERS");      // 3 x 16-bit, 32-bit
inline constexpr uint32_t kItemStatus = MakeTag("STAT");       // 4 bytes
inline constexpr uint32_t kItemData = MakeTag("DATA");         // first, count, codes
inline constexpr uint32_t kItemUnit = MakeTag("UNIT");         // 4 numbers, length, bytes
inline constexpr uint32_t kItemPulse = MakeTag("PULS");        // 32-bit
inline constexpr uint32_t kItemLastNumber = MakeTag("LAST");   // 16-bit
inline constexpr uint32_t kItemLimits = MakeTag("LIMT");       // upper, lower

inline constexpr size_t kTextItemMinSize = 4;
// UTC seconds (64), UTC offset (32), value (16), nine 32-bit local time fields.
inline constexpr size_t kLocalTimeFields = 9;
inline constexpr size_t kStartTimeSize = 8 + 4 + 2 + kLocalTimeFields * 4;
// Every record time of a channel (UTC seconds) lies within these, a day inside
// the years 1 to 9999: each can be shown as a date with a four-digit year in
// any time zone, and the arithmetic on them cannot overflow.
inline constexpr int64_t kEarliestRecordTime = -62135596800 + 86400;  // 0001-01-02T00:00:00Z
inline constexpr int64_t kLatestRecordTime = 253402300799 - 86400;    // 9999-12-30T23:59:59Z
inline constexpr size_t kIntervalSize = 5;
inline constexpr size_t kAttributeSize = 1;
inline constexpr size_t kVersionSize = 10;
inline constexpr size_t kStatusSize = 4;
inline constexpr size_t kDataMinSize = 8;
inline constexpr size_t kUnitMinSize = 8;
inline constexpr size_t kPulseSize = 4;
inline constexpr size_t kLastNumberSize = 2;
inline constexpr size_t kLimitsSize = 4;

// Texts carry a 16-bit byte count.
inline constexpr size_t kMaxTextBytes = 0xFFFF;

}  // namespace aq50::datafile
