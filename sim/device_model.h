// Everything the logger keeps: the settings table, names, coefficients and
// history blocks, the sensor's auto-calibration register, the air-pressure
// words, identity words, the live readings and the record memory with its
// recording clock. Times are seconds since 1970 on the logger's own clock.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bytes.h"
#include "codes.h"
#include "wire.h"

namespace aq50sim {

struct Record {
  uint16_t co2 = 0;
  uint16_t temperature = 0;
  uint16_t humidity = 0;
  bool operator==(const Record&) const = default;
};

// Record i of the preload pattern: CO2 400 + (i*7) % 1600 ppm, temperature
// code 1150 + i % 120, humidity code 1350 + (i*3) % 300.
Record PatternRecord(std::size_t index);

enum class RecordingState { kIdle, kArmed, kRecording };

struct DeviceModel {
  static constexpr uint32_t kDefaultId = 0x00A50001;
  static constexpr uint16_t kDefaultInterval = 60;
  static constexpr uint16_t kDefaultBattery = 300;     // 3.00 V in 10 mV
  static constexpr uint16_t kDefaultMacCode = 0x0001;
  static constexpr uint16_t kDefaultFirmware = 0x0100;
  static constexpr int kDefaultPressure = 1013;        // 101.3 kPa
  static constexpr std::size_t kMaxNameBytes = 2 * wire::kNameHalfSize;

  DeviceModel(uint32_t id, uint16_t modelCode, std::span<const uint8_t> name);

  // --- stored blocks ---------------------------------------------------
  std::array<uint8_t, wire::kTableSize> table{};
  std::array<uint8_t, 3 * wire::kNameHalfSize> channelNames{};
  std::array<uint8_t, wire::kRadioFlagCount> radio{};
  std::array<uint8_t, wire::kHistoryBlockSize> historyCh1{};
  std::array<uint8_t, wire::kHistoryBlockSize> historyCh2Ch3{};
  std::array<uint8_t, wire::kCalibrationBlockSize> calibrationCh1{};
  std::array<uint8_t, wire::kCalibrationBlockSize> calibrationCh2Ch3{};
  uint16_t autoCalRegister = wire::modbus::kAutoCalOn;
  PressureWords pressure = PressureToWords(kDefaultPressure);
  uint16_t battery = kDefaultBattery;
  uint16_t batteryAux = 0;
  uint16_t macCode = kDefaultMacCode;
  uint16_t firmware = kDefaultFirmware;
  // Fixed live values instead of the drifting ones, when set.
  std::optional<Record> liveOverride;

  // --- names -------------------------------------------------------------
  // The name's first 16 bytes live at table byte 146, the next 16 at 128.
  void SetName(std::span<const uint8_t> name);
  // The three channel names; the settings table carries a copy at 64..111.
  void SetChannelNames(std::span<const uint8_t> names);
  Bytes Name() const;  // 32 bytes, zero-filled

  // --- settings written by single commands ---------------------------------
  void SetCalibration(uint8_t sub, std::span<const uint8_t> block);
  void SetRadio(uint8_t a, uint8_t b);
  void SetLock(uint8_t lock);

  // --- live readings ---------------------------------------------------
  Record Live(double now) const;

  // --- record memory and recording clock ---------------------------------
  uint16_t interval() const;
  const std::deque<Record>& records() const { return records_; }
  uint16_t lastDataNumber() const { return static_cast<uint16_t>(lastDataNumber_ & 0xFFFF); }
  RecordingState state() const { return state_; }
  // Logger time of the next record (or of the reserved start); meaningful unless idle.
  double nextEventAt() const { return nextAt_; }

  // Fills the memory with the given records as a finished one-time recording
  // at the table's interval whose first record was taken count * interval ago.
  void Preload(std::vector<Record> records, double now);
  // Writes the fields of a 42-byte recording-start request, erases the memory
  // and starts (or arms) the recording. False for a request it cannot take.
  bool StartRecording(std::span<const uint8_t> request, double now);
  // Continues recording from now on (a record at once), keeping the memory.
  void Resume(double now);
  void Stop() { state_ = RecordingState::kIdle; }
  // Takes every record that falls due up to now.
  void Advance(double now);

 private:
  void AddRecord(const Record& r);
  bool oneTime() const;

  std::deque<Record> records_;
  uint32_t lastDataNumber_ = 0;
  RecordingState state_ = RecordingState::kIdle;
  double nextAt_ = 0.0;
};

}  // namespace aq50sim
