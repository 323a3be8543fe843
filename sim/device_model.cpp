/*
 * Keeps the logger's state as raw little-endian blocks plus a deque of records, and runs the
 * recording clock over them. The settings table is what the recording code reads back, so the
 * setters write their own block and its copy in the table together. StartRecording, Resume and
 * Preload set up the memory and state, and Advance then takes the records that have fallen due.
 * Nothing here reads a clock: time moves only through the now that callers pass in.
 */
#include "device_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace aq50sim {

namespace t = wire::table;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A smooth wave of the given period (seconds) and phase, between -1 and 1.
double Wave(double now, double period, double phase) {
  // Reducing now to one period first keeps the sine's argument small, as epoch seconds would cost
  // precision. With period 3600 and phase 0, now = 900 gives sin(pi/2) = 1.
  return std::sin(kTwoPi * std::fmod(now, period) / period + phase);
}

void PutSlope(std::span<uint8_t> block, std::size_t off, int16_t v) {
  PutLe16(block, off, static_cast<uint16_t>(v));
}

void InitHistory(std::span<uint8_t> block) {
  std::fill(block.begin(), block.end(), uint8_t{0});
  // The slope is stored by its bit pattern, so it has to be a 64-bit type for the cast to compile.
  const uint64_t neutral = std::bit_cast<uint64_t>(wire::history::kNeutralSlope);
  PutLe64(block, wire::history::kSlot0Slope, neutral);
  PutLe64(block, wire::history::kSlot1Slope, neutral);
}

}  // namespace

// The three cycles have different lengths, which makes neighbouring records differ. Index 230
// gives 400 + 1610 % 1600 = 410 ppm, temperature code 1150 + 110 = 1260 and humidity code 1350 +
// 90 = 1440. Only the CO2 value goes through a conversion; the other two are codes already.
Record PatternRecord(std::size_t index) {
  Record r;
  r.co2 = Co2Code(400.0 + static_cast<double>((index * 7) % 1600));
  r.temperature = static_cast<uint16_t>(1000 + 150 + index % 120);
  r.humidity = static_cast<uint16_t>(1000 + 350 + (index * 3) % 300);
  return r;
}

DeviceModel::DeviceModel(uint32_t id, uint16_t modelCode, std::span<const uint8_t> name) {
  PutLe16(table, t::kInterval, kDefaultInterval);
  Put8(table, t::kStartMode, wire::kStartImmediate);
  Put8(table, t::kRecordMode, wire::kRecordOneTime);
  PutLe16(table, t::kCh1Lower, wire::kNoCo2Limit);
  PutLe16(table, t::kCh1Upper, wire::kNoCo2Limit);
  PutLe16(table, t::kCh2Lower, wire::kNoLimit);
  PutLe16(table, t::kCh2Upper, wire::kNoLimit);
  PutLe16(table, t::kCh3Lower, wire::kNoLimit);
  PutLe16(table, t::kCh3Upper, wire::kNoLimit);
  PutLe32(table, t::kId, id);
  Put8(table, t::kCh1Kind, wire::kKindCo2);
  Put8(table, t::kCh2Kind, wire::kKindTemperature);
  Put8(table, t::kCh3Kind, wire::kKindHumidity);
  PutLe16(table, t::kModelCode, modelCode);
  Put8(table, t::kInfrared, 1);
  // The fourth flag has to agree with the infrared byte set in the table above; SetRadio keeps the
  // same pair in step.
  radio = {0, 0, 0, 1};
  SetName(name);

  static constexpr char kChannelNames[3][wire::kNameHalfSize] = {"CO2", "Temp", "Humidity"};
  std::array<uint8_t, 3 * wire::kNameHalfSize> names{};
  for (std::size_t ch = 0; ch < 3; ++ch) {
    for (std::size_t i = 0; i < wire::kNameHalfSize && kChannelNames[ch][i] != '\0'; ++i) {
      names[ch * wire::kNameHalfSize + i] = static_cast<uint8_t>(kChannelNames[ch][i]);
    }
  }
  SetChannelNames(names);

  // Neutral coefficients: slope 1.000, intercept 0, no adjustment time.
  PutSlope(calibrationCh1, wire::cal::kSlopeA, wire::cal::kNeutralSlope);
  PutSlope(calibrationCh2Ch3, wire::cal::kSlopeA, wire::cal::kNeutralSlope);
  PutSlope(calibrationCh2Ch3, wire::cal::kSlopeB, wire::cal::kNeutralSlope);
  // Each block is handed to its own setter, which leaves the block as it is but copies its time,
  // slopes and intercepts into the table.
  SetCalibration(wire::kSubCh2Ch3, calibrationCh2Ch3);
  SetCalibration(wire::kSubCh1, calibrationCh1);

  InitHistory(historyCh1);
  InitHistory(historyCh2Ch3);
}

void DeviceModel::SetChannelNames(std::span<const uint8_t> names) {
  // A shorter input replaces only the leading bytes and keeps the rest of the old names. The whole
  // array is then copied, so the table matches it either way.
  const std::size_t n = std::min(names.size(), channelNames.size());
  std::copy_n(names.begin(), n, channelNames.begin());
  std::copy_n(channelNames.begin(), channelNames.size(), table.begin() + static_cast<std::ptrdiff_t>(wire::table::kChannelNames));
}

void DeviceModel::SetName(std::span<const uint8_t> name) {
  // Padding to full size first wipes the tail of a longer earlier name, and a name over 32 bytes
  // is cut.
  std::array<uint8_t, kMaxNameBytes> padded{};
  PutBytes(padded, 0, name.first(std::min(name.size(), padded.size())));
  const std::span<const uint8_t> all(padded);
  PutBytes(table, t::kNameFirstHalf, all.first(wire::kNameHalfSize));
  PutBytes(table, t::kNameSecondHalf, all.subspan(wire::kNameHalfSize));
}

Bytes DeviceModel::Name() const {
  const std::span<const uint8_t> tab(table);
  Bytes name(kMaxNameBytes, 0);
  PutBytes(name, 0, tab.subspan(t::kNameFirstHalf, wire::kNameHalfSize));
  PutBytes(name, wire::kNameHalfSize, tab.subspan(t::kNameSecondHalf, wire::kNameHalfSize));
  return name;
}

// Stores a block and mirrors its values into the table. A short block overwrites only its first
// bytes, and the mirrored values are read from the merged result, not from the input. Both blocks
// share one time field in the table, so the last one written sets it. Any other sub-code changes
// nothing.
void DeviceModel::SetCalibration(uint8_t sub, std::span<const uint8_t> block) {
  namespace c = wire::cal;
  if (sub == wire::kSubCh1) {
    PutBytes(calibrationCh1, 0, block.first(std::min(block.size(), calibrationCh1.size())));
    PutLe32(table, t::kCalTime, GetLe32(calibrationCh1, c::kTime));
    PutLe16(table, t::kCh1Slope, GetLe16(calibrationCh1, c::kSlopeA));
    PutLe16(table, t::kCh1Intercept, GetLe16(calibrationCh1, c::kInterceptA));
  } else if (sub == wire::kSubCh2Ch3) {
    PutBytes(calibrationCh2Ch3, 0, block.first(std::min(block.size(), calibrationCh2Ch3.size())));
    PutLe32(table, t::kCalTime, GetLe32(calibrationCh2Ch3, c::kTime));
    PutLe16(table, t::kCh2Slope, GetLe16(calibrationCh2Ch3, c::kSlopeA));
    PutLe16(table, t::kCh2Intercept, GetLe16(calibrationCh2Ch3, c::kInterceptA));
    PutLe16(table, t::kCh3Slope, GetLe16(calibrationCh2Ch3, c::kSlopeB));
    PutLe16(table, t::kCh3Intercept, GetLe16(calibrationCh2Ch3, c::kInterceptB));
  }
}

void DeviceModel::SetRadio(uint8_t a, uint8_t b) {
  // The PC writes back the third flag it read as a; b is the infrared permission,
  // which the logger shows as the fourth flag and keeps in table byte 166.
  radio[2] = a != 0 ? 1 : 0;
  radio[3] = b != 0 ? 1 : 0;
  Put8(table, t::kInfrared, radio[3]);
}

void DeviceModel::SetLock(uint8_t lock) {
  // The PC sends 15 to lock; the table keeps 1 for locked.
  Put8(table, t::kLock, lock != 0 ? 1 : 0);
}

Record DeviceModel::Live(double now) const {
  if (liveOverride) return *liveOverride;
  Record r;
  // Each reading is a slow wave plus a small fast one, and depends on now alone, so the same
  // moment gives the same record again. Before coding, CO2 stays within 420 to 1180, temperature
  // within 18.7 to 27.3 and humidity within 32 to 68.
  r.co2 = Co2Code(800.0 + 300.0 * Wave(now, 3600.0, 0.0) + 80.0 * Wave(now, 420.0, 1.0));
  r.temperature = TemperatureCode(23.0 + 3.5 * Wave(now, 7200.0, 0.5) + 0.8 * Wave(now, 900.0, 0.0));
  r.humidity = HumidityCode(50.0 + 15.0 * Wave(now, 5400.0, 2.0) + 3.0 * Wave(now, 600.0, 0.0));
  return r;
}

uint16_t DeviceModel::interval() const {
  // The table can hold zero here, and Advance divides by this value and steps by it, so it is
  // raised to at least 1.
  return std::max<uint16_t>(1, GetLe16(table, t::kInterval));
}

bool DeviceModel::oneTime() const {
  return Get8(table, t::kRecordMode) == wire::kRecordOneTime;
}

void DeviceModel::AddRecord(const Record& r) {
  // Covers a one-time recording resumed with its memory already full: the record is not taken and
  // the data number stays put.
  if (oneTime() && records_.size() >= wire::kMemoryRecords) {
    state_ = RecordingState::kIdle;
    return;
  }
  records_.push_back(r);
  // Counts records taken, not records held, so it goes on rising when the oldest are dropped
  // below.
  ++lastDataNumber_;
  while (records_.size() > wire::kMemoryRecords) records_.pop_front();
  if (oneTime() && records_.size() >= wire::kMemoryRecords) state_ = RecordingState::kIdle;
}

void DeviceModel::Preload(std::vector<Record> records, double now) {
  if (records.size() > wire::kMemoryRecords) records.resize(wire::kMemoryRecords);
  const auto count = static_cast<int64_t>(records.size());
  // The interval must be in the table before this runs. With 100 records, an interval of 60 and
  // now = 1000000, the start is 1000000 - 6000 = 994000.
  const auto start = static_cast<int64_t>(std::floor(now)) - count * interval();
  PutLe64(table, t::kStartTime, static_cast<uint64_t>(start));
  Put8(table, t::kStartMode, wire::kStartImmediate);
  Put8(table, t::kRecordMode, wire::kRecordOneTime);
  PutLe32(table, t::kDelay, 0);
  records_.assign(records.begin(), records.end());
  lastDataNumber_ = static_cast<uint32_t>(records_.size());
  state_ = RecordingState::kIdle;
}

bool DeviceModel::StartRecording(std::span<const uint8_t> request, double now) {
  namespace r = wire::recstart;
  // Both checks come before the first write, so a refused request leaves the settings, memory and
  // state untouched.
  if (request.size() != wire::kRecStartRequestSize) return false;
  if (GetLe16(request, r::kInterval) == 0) return false;

  PutLe16(table, t::kInterval, GetLe16(request, r::kInterval));
  PutLe64(table, t::kStartTime, GetLe64(request, r::kStartTime));
  Put8(table, t::kStartMode, Get8(request, r::kStartMode));
  Put8(table, t::kRecordMode, Get8(request, r::kRecordMode));
  PutLe32(table, t::kDelay, GetLe32(request, r::kDelay));
  Put8(table, t::kByte164, Get8(request, r::kByte164));
  Put8(table, t::kByte16, Get8(request, r::kByte16));
  Put8(table, t::kCh1Judge, Get8(request, r::kCh1Judge));
  PutLe16(table, t::kCh1Lower, GetLe16(request, r::kCh1Lower));
  PutLe16(table, t::kCh1Upper, GetLe16(request, r::kCh1Upper));
  Put8(table, t::kCh2Judge, Get8(request, r::kCh2Judge));
  PutLe16(table, t::kCh2Lower, GetLe16(request, r::kCh2Lower));
  PutLe16(table, t::kCh2Upper, GetLe16(request, r::kCh2Upper));
  Put8(table, t::kCh3Judge, Get8(request, r::kCh3Judge));
  PutLe16(table, t::kCh3Lower, GetLe16(request, r::kCh3Lower));
  PutLe16(table, t::kCh3Upper, GetLe16(request, r::kCh3Upper));
  Put8(table, t::kPowerSaving, Get8(request, r::kPowerSaving));

  records_.clear();
  lastDataNumber_ = 0;
  const auto startTime = static_cast<double>(static_cast<int64_t>(GetLe64(table, t::kStartTime)));
  // A reserved start that is already past or exactly now does not arm; it takes the other branch
  // and records at once.
  if (Get8(table, t::kStartMode) == wire::kStartReserved && startTime > now) {
    state_ = RecordingState::kArmed;
    nextAt_ = startTime;
  } else {
    // Immediate start (and a start by the button, which this logger has not
    // got): the first reading is taken at once.
    state_ = RecordingState::kRecording;
    nextAt_ = now;
  }
  // Takes the first record within this call when recording has begun; an armed start lies in the
  // future and stays armed.
  Advance(now);
  return true;
}

void DeviceModel::Resume(double now) {
  // Records already held keep their start time; only an empty memory gets a new one.
  if (records_.empty()) PutLe64(table, t::kStartTime, static_cast<uint64_t>(static_cast<int64_t>(std::floor(now))));
  state_ = RecordingState::kRecording;
  nextAt_ = now;
  Advance(now);
}

void DeviceModel::Advance(double now) {
  // nextAt_ holds the reserved start time, so the first record is dated to that moment even if
  // this call comes later.
  if (state_ == RecordingState::kArmed && now >= nextAt_) state_ = RecordingState::kRecording;
  if (state_ != RecordingState::kRecording) return;
  const double step = interval();
  // After a long pause only the last memory's worth of records can survive;
  // count the ones in between without taking them.
  const double behind = std::floor((now - nextAt_) / step);
  // If 10 steps more than the memory holds have passed, 10 are skipped and the loop takes the
  // rest, leaving a full memory. A one-time recording must not skip, because it keeps its oldest
  // records and stops when full.
  if (behind > static_cast<double>(wire::kMemoryRecords) && !oneTime()) {
    const double skipped = behind - static_cast<double>(wire::kMemoryRecords);
    // The remainder keeps the cast in range and loses nothing visible, since lastDataNumber()
    // hands out only the low 16 bits.
    lastDataNumber_ += static_cast<uint32_t>(std::fmod(skipped, 65536.0));
    nextAt_ += skipped * step;
  }
  while (state_ == RecordingState::kRecording && now >= nextAt_) {
    // The reading belongs to the due time, not to now, and adding whole steps keeps records on
    // their grid however late the call is. AddRecord may turn the state idle, which ends the loop.
    AddRecord(Live(nextAt_));
    nextAt_ += step;
  }
}

}  // namespace aq50sim
