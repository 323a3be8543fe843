// The three-part read of the logger's settings table (and of the transfer
// header that shares its layout). Where the fields lie is the domain's
// aq50/settings_table.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "aq50/settings_table.h"

namespace aq50::link {

class OpenedPort;

inline constexpr uint8_t kCommandReadTable = 0x55;

// Reads the table in three parts over an opened port. The first request
// carries no data, the other two one zero byte.
int32_t ReadSettingsTable(OpenedPort& opened, std::span<uint8_t, table::kSize> table);

}  // namespace aq50::link
