// Stable numbers for real bridges: a bridge keeps the number it got first for
// the life of the process, even when it is unplugged and plugged in again.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace aq50::transport {

class PortNumbering {
 public:
  // The number of the bridge with this key; a new bridge gets the lowest
  // number that no other bridge holds and that is not in `taken` (numbers in
  // use by virtual ports right now). 0 when every number is in use.
  int32_t NumberFor(const std::string& key, const std::set<int32_t>& taken);
  // The key that holds a number ("" when none).
  std::string KeyOf(int32_t number) const;

 private:
  std::map<std::string, int32_t> numbers_;
};

// Port numbers of the COM<n> entries in a virtual port folder (entries that
// do not lead to a device, and names other than COM<n> with n in 1..256, are
// left out).
std::set<int32_t> VirtualPortNumbers(const std::string& folder);

// Parses "COM<n>" with n in 1..256; 0 otherwise.
int32_t ParseComName(const std::string& name);

}  // namespace aq50::transport
