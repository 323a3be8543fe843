// The two exported CO2 conversions are the domain's raw decoder and encoder:
// a published interface, so 0x8FFF still reads -1 and 0xE000 -262144 here,
// although neither is a reading anywhere in the system.
#include "KvAq50Com.h"
#include "aq50/reading_codes.h"

static_assert(KVAQ50_CO2_NO_VALUE == aq50::reading::kCo2NoValue);

int32_t KvAq50Com_ConvertCO2ToData(int32_t code) {
  // Only the low 16 bits of the argument count.
  return aq50::reading::DecodeCo2(static_cast<uint16_t>(static_cast<uint32_t>(code) & 0xFFFFu));
}

uint16_t KvAq50Com_NormalizeCO2Data(int32_t ppm) { return aq50::reading::EncodeCo2(ppm); }
