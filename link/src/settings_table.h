// The logger's 192-byte settings table (and the transfer header that shares
// its layout): the offsets the library itself reads, and the three-part read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace aq50::link {

class OpenedPort;

inline constexpr size_t kTableSize = 192;
inline constexpr size_t kTablePartSize = 64;
inline constexpr uint8_t kTableParts = 3;
inline constexpr uint8_t kCommandReadTable = 0x55;

inline constexpr size_t kTableIdOffset = 45;
inline constexpr size_t kTableModelOffset = 62;
inline constexpr size_t kTableNameSecondHalfOffset = 128;
inline constexpr size_t kTableNameFirstHalfOffset = 146;
inline constexpr size_t kNameHalfSize = 16;
inline constexpr size_t kMachineNameSize = 32;

// Reads the table in three parts over an opened port. The first request
// carries no data, the other two one zero byte.
int32_t ReadSettingsTable(OpenedPort& opened, std::span<uint8_t, kTableSize> table);

}  // namespace aq50::link
