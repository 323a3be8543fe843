// Channel names and the logger name. Names are bytes of the logger's code page
// in fixed fields, zero-filled, without a terminator when a field is full.
#include <array>
#include <cstring>
#include <span>

#include "KvAq50Com.h"
#include "exchange.h"
#include "le_bytes.h"
#include "result_codes.h"
#include "settings_table.h"

namespace aq50::link {
namespace {

constexpr uint8_t kCommandWriteChannelNames = 0x50;
constexpr uint8_t kCommandReadChannelNames = 0x51;
constexpr uint8_t kCommandWriteMachineName = 0x60;
constexpr uint8_t kCommandReadMachineName = 0x61;

constexpr size_t kChannelNamesDataSize = 64;
constexpr size_t kMachineNamePartDataSize = 18;  // the part and two zero bytes
// The first exchange moves name bytes 0-15, the second bytes 16-31.
constexpr std::array<uint8_t, 2> kMachineNamePartSubs = {1, 0};

// Length of a terminated text, or kMaxLength + 1 when it is longer than kMaxLength.
size_t BoundedLength(const char* text, size_t maxLength) {
  // The bound is tested before the byte is read, so at most maxLength + 1 bytes are touched. With
  // maxLength 4, a ten-character text stops at 5, which callers recognise as too long.
  size_t n = 0;
  while (n <= maxLength && text[n] != '\0') ++n;
  return n;
}

// The view borrows the caller's text and copies nothing, so the text must outlive it. The length
// leaves out the terminator.
std::span<const uint8_t> TextBytes(const char* text, size_t length) {
  return {reinterpret_cast<const uint8_t*>(text), length};
}

// Writes exactly bytes.size() characters and adds no terminator, so the caller's buffer must hold
// the whole field and a full field comes back unterminated.
void CopyOut(std::span<const uint8_t> bytes, char* out) {
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<char>(bytes[i]);
}

// The three names are consecutive fields at the start of the response data. Null pointers are
// refused before the exchange, and the outputs are written only after it succeeds.
int32_t GetChannelNames(uint32_t id, char* name1, char* name2, char* name3) {
  char* const names[table::kChannels] = {name1, name2, name3};
  for (char* name : names) {
    if (name == nullptr) return kErrArgument;
  }
  Response<kChannelNamesDataSize> response{};
  if (const int32_t rc = ExchangeOnce(id, Request{kCommandReadChannelNames, 0, {}}, response, kWaitsOrdinary);
      rc != kOk) {
    return rc;
  }
  const std::span<const uint8_t> data = FrameData(response);
  for (size_t k = 0; k < table::kChannels; ++k) CopyOut(data.subspan(k * table::kChannelNameSize, table::kChannelNameSize), names[k]);
  return kOk;
}

// A name may fill its field exactly; one byte more is refused. The array starts zeroed, so a short
// name is zero-padded and an empty one clears its field. All three names are checked before the
// exchange, so one bad name means nothing is sent.
int32_t SetChannelNames(uint32_t id, const char* name1, const char* name2, const char* name3) {
  const char* const names[table::kChannels] = {name1, name2, name3};
  std::array<uint8_t, kChannelNamesDataSize> data{};
  LeWriter out(data);
  for (size_t k = 0; k < table::kChannels; ++k) {
    if (names[k] == nullptr) return kErrArgument;
    const size_t length = BoundedLength(names[k], table::kChannelNameSize);
    if (length > table::kChannelNameSize) return kErrArgument;
    out.Bytes(k * table::kChannelNameSize, TextBytes(names[k], length));
  }
  Response<0> response{};
  return ExchangeOnce(id, Request{kCommandWriteChannelNames, 0, data}, response, kWaitsOrdinary);
}

// Both halves are read over one opened port and gathered locally. The caller's buffer is written
// only after the second exchange, so a failure leaves it unchanged. It must hold kDeviceNameSize
// characters.
int32_t GetMachineName(uint32_t id, char* name) {
  if (name == nullptr) return kErrArgument;
  OpenedPort opened;
  if (const int32_t rc = opened.OpenForId(id); rc != kOk) return rc;
  std::array<uint8_t, table::kDeviceNameSize> bytes{};
  for (size_t part = 0; part < kMachineNamePartSubs.size(); ++part) {
    Response<kMachineNamePartDataSize> response{};
    const int32_t rc =
        opened.Exchange(Request{kCommandReadMachineName, kMachineNamePartSubs[part], {}}, response, kWaitsOrdinary);
    if (rc != kOk) return rc;
    // Only the name half is taken from each part; the padding behind it is dropped. The loop
    // index, not the sub-code, gives the place in the name.
    LeReader(FrameData(response))
        .Bytes(0, std::span<uint8_t>(bytes).subspan(part * table::kNameHalfSize, table::kNameHalfSize));
  }
  CopyOut(bytes, name);
  return kOk;
}

// Unlike a channel name, an empty logger name is refused. The argument checks come before the port
// is opened. The halves go out as two exchanges, so an error from the second is returned after the
// first half has already been accepted.
int32_t SetMachineName(uint32_t id, const char* name) {
  if (name == nullptr) return kErrArgument;
  const size_t length = BoundedLength(name, table::kDeviceNameSize);
  if (length == 0 || length > table::kDeviceNameSize) return kErrArgument;
  std::array<uint8_t, table::kDeviceNameSize> bytes{};
  LeWriter(bytes).Bytes(0, TextBytes(name, length));

  OpenedPort opened;
  if (const int32_t rc = opened.OpenForId(id); rc != kOk) return rc;
  for (size_t part = 0; part < kMachineNamePartSubs.size(); ++part) {
    std::array<uint8_t, kMachineNamePartDataSize> data{};
    // The data array is longer than the half and starts zeroed, so the two bytes behind the half
    // go out as zeros.
    LeWriter(data).Bytes(0, std::span<const uint8_t>(bytes).subspan(part * table::kNameHalfSize, table::kNameHalfSize));
    Response<0> response{};
    const int32_t rc =
        opened.Exchange(Request{kCommandWriteMachineName, kMachineNamePartSubs[part], data}, response, kWaitsOrdinary);
    if (rc != kOk) return rc;
  }
  return kOk;
}

}  // namespace
}  // namespace aq50::link

int32_t KvAq50Com_GetChName(uint32_t id, char* name1, char* name2, char* name3) {
  return aq50::link::GetChannelNames(id, name1, name2, name3);
}

int32_t KvAq50Com_SetChName(uint32_t id, const char* name1, const char* name2, const char* name3) {
  return aq50::link::SetChannelNames(id, name1, name2, name3);
}

int32_t KvAq50Com_GetMacName(uint32_t id, char* name) { return aq50::link::GetMachineName(id, name); }

int32_t KvAq50Com_SetMacName(uint32_t id, const char* name) { return aq50::link::SetMachineName(id, name); }
