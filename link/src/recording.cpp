// The settings table, starting and stopping recording, and the record count.
#include <array>

#include "KvAq50Com.h"
#include "exchange.h"
#include "le_bytes.h"
#include "link_table.h"
#include "result_codes.h"
#include "settings_table.h"

// The public header states these for C callers; the domain is where they are kept.
static_assert(KVAQ50_MODEL_CODE == aq50::table::kModelCode);
static_assert(KVAQ50_MAX_RECORDS == aq50::table::kMaxRecords);

namespace aq50::link {
namespace {

constexpr uint8_t kCommandStartRecording = 0x3D;
constexpr uint8_t kCommandStopRecording = 0x32;
constexpr uint8_t kCommandRecordCount = 0x34;
constexpr size_t kRecordCountDataSize = 2;
// The logger reports its memory use in 16-bit words, three to a record.
constexpr uint16_t kCountUnitsPerRecord = 3;

// The recording-start request.
constexpr size_t kStartSize = 42;
// Byte offsets in the request data. The start time is split into two 32-bit halves, and no field
// covers bytes 33-37 and 39-41.
constexpr size_t kStartInterval = 0;
constexpr size_t kStartTimeLow = 2;
constexpr size_t kStartTimeHigh = 6;
constexpr size_t kStartMode = 10;
constexpr size_t kStartRecordMode = 11;
constexpr size_t kStartDelay = 12;
constexpr size_t kStartByte164 = 16;
constexpr size_t kStartByte16 = 17;
constexpr size_t kStartPowerSaving = 38;
// Per channel: judgement time, lower limit, upper limit.
constexpr std::array<size_t, 3> kStartChannel = {18, 23, 28};
// Offsets from a channel's judgement byte; a channel takes five bytes. For the second channel the
// judgement is at 23, the lower limit at 24-25 and the upper limit at 26-27.
constexpr size_t kChannelLowerOffset = 1;
constexpr size_t kChannelUpperOffset = 3;

// The members follow the parameter order of the public start function, not the order in the
// request, so the initialisers there can list the parameters as they come. Reordering them would
// silently swap the limits, which have the same type.
struct ChannelLimits {
  uint8_t judge;
  uint16_t upper;
  uint16_t lower;
};

}  // namespace

// Reads the table piece by piece over a port the caller has already opened, placing each piece at
// part * kReadPartSize. The first failure ends the read and leaves the earlier pieces in the
// table. It sits outside the unnamed namespace because identification uses it too.
int32_t ReadSettingsTable(OpenedPort& opened, std::span<uint8_t, table::kSize> table) {
  // The first part is requested without data, each later part with this single zero byte.
  const std::array<uint8_t, 1> zero{0};
  for (uint8_t part = 0; part < table::kReadParts; ++part) {
    Response<table::kReadPartSize> response{};
    const Request request{kCommandReadTable, part,
                          part == 0 ? std::span<const uint8_t>() : std::span<const uint8_t>(zero)};
    if (const int32_t rc = opened.Exchange(request, response, kWaitsOrdinary); rc != kOk) return rc;
    LeReader(FrameData(response)).Bytes(0, table.subspan(part * table::kReadPartSize, table::kReadPartSize));
  }
  return kOk;
}

namespace {

// The table is collected locally, so the caller's buffer, which must hold table::kSize bytes, is
// written only when every part has arrived.
int32_t GetTable(uint32_t id, uint8_t* out) {
  if (out == nullptr) return kErrArgument;
  OpenedPort opened;
  if (const int32_t rc = opened.OpenForId(id); rc != kOk) return rc;
  std::array<uint8_t, table::kSize> table{};
  if (const int32_t rc = ReadSettingsTable(opened, table); rc != kOk) return rc;
  LeReader(table).Bytes(0, std::span<uint8_t>(out, table::kSize));
  return kOk;
}

// On failure neither *count nor the stored heldRecords changes. The entry is only looked up, never
// added, so a logger without one still gets its count returned.
int32_t RecordCount(uint32_t id, uint16_t* count) {
  if (count == nullptr) return kErrArgument;
  Response<kRecordCountDataSize> response{};
  if (const int32_t rc = ExchangeOnce(id, Request{kCommandRecordCount, 0, {}}, response, kWaitsOrdinary);
      rc != kOk) {
    return rc;
  }
  // The division drops a remainder: 3000 words give 1000 records, and so do 3001.
  const auto records = static_cast<uint16_t>(LeReader(FrameData(response)).U16(0) / kCountUnitsPerRecord);
  // The caller sizes its arrays for an "all records" transfer by this count.
  if (LinkEntry* entry = FindEntry(id)) entry->heldRecords.store(records);
  *count = records;
  return kOk;
}

// The reply is expected to carry no data, so the result code of the exchange is the whole answer.
int32_t StopRecording(uint32_t id) {
  Response<0> response{};
  return ExchangeOnce(id, Request{kCommandStopRecording, 0, {}}, response, kWaitsOrdinary);
}

}  // namespace
}  // namespace aq50::link

using namespace aq50::link;

int32_t KvAq50Com_GetRecTbl(uint32_t id, uint8_t* table192) { return GetTable(id, table192); }

// Builds the request in a local array and sends it in one exchange. The array starts zeroed, so
// the bytes that no field covers go out as zero. The values are placed as the caller gave them,
// without conversion.
int32_t KvAq50Com_SetRecTblRecStart(uint32_t id, uint16_t interval, uint32_t startLow, uint32_t startHigh,
                                    uint8_t startMode, uint8_t recordMode, uint32_t delay, uint8_t byte164,
                                    uint8_t byte16, uint8_t ch1Judge, uint16_t ch1Upper, uint16_t ch1Lower,
                                    uint8_t ch2Judge, uint16_t ch2Upper, uint16_t ch2Lower, uint8_t ch3Judge,
                                    uint16_t ch3Upper, uint16_t ch3Lower, uint8_t powerSaving) {
  std::array<uint8_t, kStartSize> data{};
  LeWriter out(data);
  out.U16(kStartInterval, interval);
  out.U32(kStartTimeLow, startLow);
  out.U32(kStartTimeHigh, startHigh);
  out.U8(kStartMode, startMode);
  out.U8(kStartRecordMode, recordMode);
  out.U32(kStartDelay, delay);
  out.U8(kStartByte164, byte164);
  out.U8(kStartByte16, byte16);
  const std::array<ChannelLimits, 3> channels = {ChannelLimits{ch1Judge, ch1Upper, ch1Lower},
                                                 ChannelLimits{ch2Judge, ch2Upper, ch2Lower},
                                                 ChannelLimits{ch3Judge, ch3Upper, ch3Lower}};
  for (size_t k = 0; k < channels.size(); ++k) {
    // The limits come as (upper, lower) and the logger keeps them as (lower, upper).
    out.U8(kStartChannel[k], channels[k].judge);
    // For the third channel, ch3Lower goes to bytes 29-30 and ch3Upper to bytes 31-32.
    out.U16(kStartChannel[k] + kChannelLowerOffset, channels[k].lower);
    out.U16(kStartChannel[k] + kChannelUpperOffset, channels[k].upper);
  }
  out.U8(kStartPowerSaving, powerSaving);
  Response<0> response{};
  return ExchangeOnce(id, Request{kCommandStartRecording, 0, data}, response, kWaitsOrdinary);
}

int32_t KvAq50Com_RecStop(uint32_t id) { return StopRecording(id); }

int32_t KvAq50Com_GetRecNum(uint32_t id, uint16_t* count) { return RecordCount(id, count); }
