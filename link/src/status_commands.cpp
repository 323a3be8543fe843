// Live readings, identity words, display and key settings, infrared flags.
#include <array>

#include "KvAq50Com.h"
#include "exchange.h"
#include "le_bytes.h"
#include "result_codes.h"

namespace aq50::link {
namespace {

// Each command code goes into the Request and selects what the logger answers.
constexpr uint8_t kCommandCurrent = 0x33;
constexpr uint8_t kCommandBattery = 0x39;
// One answer serves two calls: GetMacCode takes the word at byte 0, GetFirmVersion the word at
// byte 6.
constexpr uint8_t kCommandMachineCode = 0x35;
constexpr uint8_t kCommandUnit = 0x37;
constexpr uint8_t kCommandDisplay = 0x38;
constexpr uint8_t kCommandLock = 0x3A;
constexpr uint8_t kCommandReadRadio = 0x21;
constexpr uint8_t kCommandWriteRadio = 0x20;

constexpr size_t kWordsDataSize = 8;  // the answers of 0x33, 0x35 and 0x39
constexpr size_t kRadioDataSize = 4;
// The highest value accepted, not a count: SetUnit lets 0 and 1 through and refuses 2 before
// anything is sent.
constexpr uint8_t kUnitLast = 1;
constexpr uint8_t kDisplayLast = 2;
// Goes out as the second data byte of each display write, whichever display value was chosen.
constexpr uint8_t kDisplaySecondByte = 3;

// One request without data whose answer carries the 8 data bytes of a word command.
int32_t ReadWords(uint32_t id, uint8_t command, Response<kWordsDataSize>* response) {
  return ExchangeOnce(id, Request{command, 0, {}}, *response, kWaitsOrdinary);
}

// A write whose answer carries no data.
int32_t Write(uint32_t id, uint8_t command, std::span<const uint8_t> data) {
  // There is no room for data here, so a write is judged by the return code alone.
  Response<0> response{};
  return ExchangeOnce(id, Request{command, 0, data}, response, kWaitsOrdinary);
}

}  // namespace
}  // namespace aq50::link

using namespace aq50::link;

int32_t KvAq50Com_GetCurrent(uint32_t id, uint16_t* ch1, uint16_t* ch2, uint16_t* ch3) {
  // The pointers are checked before the exchange, so a bad call causes no traffic on the port.
  if (ch1 == nullptr || ch2 == nullptr || ch3 == nullptr) return kErrArgument;
  Response<kWordsDataSize> response{};
  // On failure the function leaves before any output is written, so the caller's variables keep
  // their old values.
  if (const int32_t rc = ReadWords(id, kCommandCurrent, &response); rc != kOk) return rc;
  const LeReader data(FrameData(response));
  *ch1 = data.U16(0);
  *ch2 = data.U16(2);
  *ch3 = data.U16(4);
  return kOk;
}

int32_t KvAq50Com_GetBattery(uint32_t id, uint16_t* voltage, uint16_t* second) {
  if (voltage == nullptr || second == nullptr) return kErrArgument;
  Response<kWordsDataSize> response{};
  if (const int32_t rc = ReadWords(id, kCommandBattery, &response); rc != kOk) return rc;
  // The two words are not neighbours: they start at bytes 0 and 4, and bytes 2 and 3 are passed
  // over.
  const LeReader data(FrameData(response));
  *voltage = data.U16(0);
  *second = data.U16(4);
  return kOk;
}

int32_t KvAq50Com_GetMacCode(uint32_t id, uint16_t* code) {
  if (code == nullptr) return kErrArgument;
  Response<kWordsDataSize> response{};
  if (const int32_t rc = ReadWords(id, kCommandMachineCode, &response); rc != kOk) return rc;
  *code = LeReader(FrameData(response)).U16(0);
  return kOk;
}

int32_t KvAq50Com_GetFirmVersion(uint32_t id, uint16_t* version) {
  if (version == nullptr) return kErrArgument;
  Response<kWordsDataSize> response{};
  if (const int32_t rc = ReadWords(id, kCommandMachineCode, &response); rc != kOk) return rc;
  *version = LeReader(FrameData(response)).U16(6);
  return kOk;
}

int32_t KvAq50Com_SetUnit(uint32_t id, uint8_t unit) {
  if (unit > kUnitLast) return kErrArgument;
  const std::array<uint8_t, 1> data{unit};
  return Write(id, kCommandUnit, data);
}

int32_t KvAq50Com_SetDsp(uint32_t id, uint8_t display) {
  if (display > kDisplayLast) return kErrArgument;
  const std::array<uint8_t, 2> data{display, kDisplaySecondByte};
  return Write(id, kCommandDisplay, data);
}

int32_t KvAq50Com_SwitchLock(uint32_t id, uint8_t lock) {
  const std::array<uint8_t, 1> data{lock};
  return Write(id, kCommandLock, data);
}

int32_t KvAq50Com_GetRadioCommSettings(uint32_t id, int32_t* f1, int32_t* f2, int32_t* f3, int32_t* f4) {
  if (f1 == nullptr || f2 == nullptr || f3 == nullptr || f4 == nullptr) return kErrArgument;
  Response<kRadioDataSize> response{};
  // ReadWords does not fit here, because this answer carries 4 data bytes, one per flag, instead
  // of 8.
  if (const int32_t rc = ExchangeOnce(id, Request{kCommandReadRadio, 0, {}}, response, kWaitsOrdinary); rc != kOk) {
    return rc;
  }
  const LeReader data(FrameData(response));
  int32_t* const flags[kRadioDataSize] = {f1, f2, f3, f4};
  // Any nonzero byte is reported as 1, so 0x80 gives 1 and callers can compare with 1.
  for (size_t k = 0; k < kRadioDataSize; ++k) *flags[k] = data.U8(k) != 0 ? 1 : 0;
  return kOk;
}

int32_t KvAq50Com_SetRadioCommSettings(uint32_t id, int32_t a, int32_t b) {
  // Only exactly 1 switches a flag on; 2 or -1 is sent as 0. The read direction differs, where any
  // nonzero byte counts as on.
  const std::array<uint8_t, 2> data{static_cast<uint8_t>(a == 1 ? 1 : 0), static_cast<uint8_t>(b == 1 ? 1 : 0)};
  return Write(id, kCommandWriteRadio, data);
}
