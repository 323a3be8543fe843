/*
 * Finds character boundaries by walking the bytes from the front. A trail byte can have a lead
 * byte's value, so a byte alone does not tell its role. Cutting and the end check both rest on
 * StateAt.
 */
#include "aq50/shift_jis.h"

#include <algorithm>

namespace aq50::sjis {
namespace {

bool IsLead(std::string_view bytes, size_t i) { return IsLeadByte(static_cast<uint8_t>(bytes[i])); }

}  // namespace

ByteState StateAt(std::string_view bytes, size_t n) {
  if (n == 0 || n > bytes.size()) return ByteState::kBoundary;
  ByteState state = ByteState::kBoundary;
  for (size_t i = 0; i < n; ++i) {
    state = state == ByteState::kAfterLead ? ByteState::kAfterTrail
            : IsLead(bytes, i)             ? ByteState::kAfterLead
                                           : ByteState::kBoundary;
  }
  return state;
}

size_t FittingLength(std::string_view bytes, size_t n) {
  if (bytes.size() <= n) return bytes.size();
  if (n == 0) return 0;
  // Looks one byte past the cut, which exists because the text is longer than n. For 0x41 0x83
  // 0x41 and n = 2, StateAt(3) is kAfterTrail, so the cut moves to 1.
  return StateAt(bytes, n + 1) == ByteState::kAfterTrail ? n - 1 : n;
}

std::string_view Truncate(std::string_view bytes, size_t n) { return bytes.substr(0, FittingLength(bytes, n)); }

bool ContainsMultibyte(std::string_view bytes) {
  // The first lead byte always stands at a character boundary.
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return IsLeadByte(static_cast<uint8_t>(c)); });
}

bool EndsInsideCharacter(std::string_view bytes) { return StateAt(bytes, bytes.size()) == ByteState::kAfterLead; }

}  // namespace aq50::sjis
