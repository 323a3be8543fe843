// Shift_JIS (windows-31j) on raw bytes: names on a logger and in the system's
// own files are Shift_JIS with lengths in bytes, so every cut and every
// length check must step over whole characters. A lead byte (0x81-0x9F,
// 0xE0-0xFC) and the byte after it are one character; half-width katakana
// are single bytes. Text is taken as given: a caller that keeps NUL-terminated
// fields passes the bytes before the NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace aq50::sjis {

constexpr bool IsLeadByte(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// Where the first n bytes end.
enum class ByteState {
  kBoundary = 0,   // after a whole character (also for n = 0 or beyond the text)
  kAfterLead = 1,  // inside a double-byte character
  kAfterTrail = 2, // right after a double-byte character
};
ByteState StateAt(std::string_view bytes, size_t n);

// The length of the longest prefix of at most n bytes that ends on a
// character boundary: n, or n - 1 when byte n would be the trail of a
// character; the whole text when it has at most n bytes.
size_t FittingLength(std::string_view bytes, size_t n);
// That prefix.
std::string_view Truncate(std::string_view bytes, size_t n);

// True when the text holds a double-byte character.
bool ContainsMultibyte(std::string_view bytes);
// True when the text ends on a lead byte whose trail was cut off.
bool EndsInsideCharacter(std::string_view bytes);

}  // namespace aq50::sjis
