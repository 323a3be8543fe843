/*
 * Turns the text form of a USB vendor and product id into numbers, and lets the environment's pair
 * replace the built-in defaults.
 */
#include <cstdlib>
#include <string>

#include "aq50/serial_transport.h"

namespace aq50::transport {

namespace {
bool ParseHex16(const std::string& text, uint16_t* out) {
  // At most four digits keep the value within 16 bits, so the narrowing cast loses nothing.
  if (text.empty() || text.size() > 4) return false;
  unsigned value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    value = value * 16 + digit;
  }
  *out = static_cast<uint16_t>(value);
  return true;
}
}  // namespace

bool ParseBridgeIds(const std::string& text, BridgeIds* out) {
  const auto sep = text.find_first_of("-:");
  if (sep == std::string::npos) return false;
  BridgeIds ids{};
  // Parsing into a local leaves *out untouched when either half fails; a second separator ends up
  // in the product half and is refused there.
  if (!ParseHex16(text.substr(0, sep), &ids.vendor) || !ParseHex16(text.substr(sep + 1), &ids.product)) return false;
  *out = ids;
  return true;
}

BridgeIds ConfiguredBridgeIds() {
  BridgeIds ids{kDefaultBridgeVendor, kDefaultBridgeProduct};
  if (const char* env = std::getenv("AQ50_BRIDGE_ID")) {
    BridgeIds parsed{};
    // Malformed text leaves both defaults in place, never a mix.
    if (ParseBridgeIds(env, &parsed)) ids = parsed;
  }
  return ids;
}

}  // namespace aq50::transport
