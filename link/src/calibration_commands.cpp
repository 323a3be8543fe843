// Adjustment coefficients and their history blocks. The logger needs a moment
// after these, so each successful calibration read or write and each history
// write is followed by a pause.
#include <array>
#include <span>

#include "KvAq50Com.h"
#include "exchange.h"
#include "idle.h"
#include "le_bytes.h"
#include "result_codes.h"

namespace aq50::link {
namespace {

constexpr uint8_t kCommandWriteCalibration = 0x5B;
constexpr uint8_t kCommandReadCalibration = 0x5C;
constexpr uint8_t kCommandWriteHistory = 0x5D;
constexpr uint8_t kCommandReadHistory = 0x5E;
// The sub-code selects the block and does not follow the channel number: 2 addresses channel 1,
// while 1 addresses channels 2 and 3 together.
constexpr uint8_t kSubChannel1 = 2;
constexpr uint8_t kSubChannels2And3 = 1;

// The 12-byte coefficient block.
constexpr size_t kCalibrationSize = 12;
// Offsets count from the first data byte, not from the start of the frame: a 4-byte time and four
// 2-byte values fill 4 + 4 * 2 = 12 bytes.
constexpr size_t kCalibrationTime = 0;
constexpr size_t kCalibrationSlopeA = 4;
constexpr size_t kCalibrationInterceptA = 6;
constexpr size_t kCalibrationSlopeB = 8;
constexpr size_t kCalibrationInterceptB = 10;

constexpr size_t kHistorySize = 80;

// Pair A holds channel 1 or channel 2, depending on the sub-code sent with it; pair B holds
// channel 3. The exported setters fill this by position, so reordering the members would put
// values in the wrong fields.
struct Coefficients {
  int32_t time = 0;
  int16_t slopeA = 0;
  int16_t interceptA = 0;
  int16_t slopeB = 0;
  int16_t interceptB = 0;
};

// Runs an exchange that must be followed by the settling pause when it succeeds;
// the port is released before the pause.
int32_t ExchangeThenSettle(uint32_t id, const Request& request, std::span<uint8_t> response, Waits waits) {
  {
    OpenedPort opened;
    if (const int32_t rc = opened.OpenForId(id); rc != kOk) return rc;
    if (const int32_t rc = opened.Exchange(request, response, waits); rc != kOk) return rc;
  }
  // Reached only after a complete, checked answer; the failure returns above skip the pause, and
  // the destructor of opened closes the port on those paths too.
  IdleWait(kProtocolPause);
  return kOk;
}

// Fills *out only after the whole exchange succeeded. The answer is 12 + 7 = 19 bytes, and the
// exact length check in Exchange guarantees that each offset read below lies inside it.
int32_t ReadCalibration(uint32_t id, uint8_t sub, Coefficients* out) {
  Response<kCalibrationSize> response{};
  if (const int32_t rc = ExchangeThenSettle(id, Request{kCommandReadCalibration, sub, {}}, response, kWaitsOrdinary);
      rc != kOk) {
    return rc;
  }
  const LeReader in(FrameData(response));
  out->time = in.I32(kCalibrationTime);
  out->slopeA = in.I16(kCalibrationSlopeA);
  out->interceptA = in.I16(kCalibrationInterceptA);
  out->slopeB = in.I16(kCalibrationSlopeB);
  out->interceptB = in.I16(kCalibrationInterceptB);
  return kOk;
}

// For channel 1 the second pair stays zero.
int32_t WriteCalibration(uint32_t id, uint8_t sub, const Coefficients& values) {
  // Request keeps only a span of these bytes, so the array must live until the exchange has
  // returned.
  std::array<uint8_t, kCalibrationSize> data{};
  LeWriter out(data);
  out.I32(kCalibrationTime, values.time);
  out.I16(kCalibrationSlopeA, values.slopeA);
  out.I16(kCalibrationInterceptA, values.interceptA);
  out.I16(kCalibrationSlopeB, values.slopeB);
  out.I16(kCalibrationInterceptB, values.interceptB);
  // The acknowledgement has no data bytes, just the 7 bytes of the frame with its status.
  Response<0> response{};
  return ExchangeThenSettle(id, Request{kCommandWriteCalibration, sub, data}, response, kWaitsCalibrationWrite);
}

// block must have room for 80 bytes and is written only on success. This goes through
// ExchangeOnce, so it ends without the settling pause.
int32_t ReadHistory(uint32_t id, uint8_t sub, uint8_t* block) {
  if (block == nullptr) return kErrArgument;
  Response<kHistorySize> response{};
  if (const int32_t rc = ExchangeOnce(id, Request{kCommandReadHistory, sub, {}}, response, kWaitsOrdinary);
      rc != kOk) {
    return rc;
  }
  LeReader(FrameData(response)).Bytes(0, std::span<uint8_t>(block, kHistorySize));
  return kOk;
}

// The null test comes before the port is opened, so a null block never causes traffic. The 80
// bytes are read straight from the caller's buffer while the frame is built.
int32_t WriteHistory(uint32_t id, uint8_t sub, const uint8_t* block) {
  if (block == nullptr) return kErrArgument;
  Response<0> response{};
  return ExchangeThenSettle(id, Request{kCommandWriteHistory, sub, std::span<const uint8_t>(block, kHistorySize)},
                            response, kWaitsHistoryWrite);
}

}  // namespace
}  // namespace aq50::link

using aq50::link::Coefficients;

// Reading into a local first keeps the three outputs untouched when the exchange fails; pair B is
// ignored for channel 1.
int32_t KvAq50Com_GetCalibrationCh1(uint32_t id, int32_t* time, int16_t* slope, int16_t* intercept) {
  if (time == nullptr || slope == nullptr || intercept == nullptr) return aq50::link::kErrArgument;
  Coefficients values;
  const int32_t rc = aq50::link::ReadCalibration(id, aq50::link::kSubChannel1, &values);
  if (rc != aq50::link::kOk) return rc;
  *time = values.time;
  *slope = values.slopeA;
  *intercept = values.interceptA;
  return rc;
}

// One exchange fetches both channels: pair A goes to channel 2 and pair B to channel 3, under the
// single time they share.
int32_t KvAq50Com_GetCalibrationCh2Ch3(uint32_t id, int32_t* time, int16_t* slope2, int16_t* intercept2,
                                       int16_t* slope3, int16_t* intercept3) {
  if (time == nullptr || slope2 == nullptr || intercept2 == nullptr || slope3 == nullptr || intercept3 == nullptr) {
    return aq50::link::kErrArgument;
  }
  Coefficients values;
  const int32_t rc = aq50::link::ReadCalibration(id, aq50::link::kSubChannels2And3, &values);
  if (rc != aq50::link::kOk) return rc;
  *time = values.time;
  *slope2 = values.slopeA;
  *intercept2 = values.interceptA;
  *slope3 = values.slopeB;
  *intercept3 = values.interceptB;
  return rc;
}

int32_t KvAq50Com_SetCalibrationCh1(uint32_t id, int32_t time, int16_t slope, int16_t intercept) {
  return aq50::link::WriteCalibration(id, aq50::link::kSubChannel1, Coefficients{time, slope, intercept, 0, 0});
}

// Both channels travel in one block, so a caller changing one must pass the current values of the
// other as well.
int32_t KvAq50Com_SetCalibrationCh2Ch3(uint32_t id, int32_t time, int16_t slope2, int16_t intercept2, int16_t slope3,
                                       int16_t intercept3) {
  return aq50::link::WriteCalibration(id, aq50::link::kSubChannels2And3,
                                      Coefficients{time, slope2, intercept2, slope3, intercept3});
}

int32_t KvAq50Com_GetHistoryCh1(uint32_t id, uint8_t* block80) {
  return aq50::link::ReadHistory(id, aq50::link::kSubChannel1, block80);
}

int32_t KvAq50Com_GetHistoryCh2Ch3(uint32_t id, uint8_t* block80) {
  return aq50::link::ReadHistory(id, aq50::link::kSubChannels2And3, block80);
}

int32_t KvAq50Com_SetHistoryCh1(uint32_t id, const uint8_t* block80) {
  return aq50::link::WriteHistory(id, aq50::link::kSubChannel1, block80);
}

int32_t KvAq50Com_SetHistoryCh2Ch3(uint32_t id, const uint8_t* block80) {
  return aq50::link::WriteHistory(id, aq50::link::kSubChannels2And3, block80);
}
