// The library reads and writes every byte layout of the logger through the
// shared bounded little-endian helper.
#pragma once

#include "aq50/le_bytes.h"

namespace aq50::link {
using bytes::LeReader;
using bytes::LeWriter;
}  // namespace aq50::link
