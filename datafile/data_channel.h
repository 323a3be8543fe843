// One channel of a data file: every value the writer was given for it, as the
// reader hands it back. Texts are the Shift_JIS bytes as given.
#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace aq50::datafile {

// Broken-down local time with plain numbers: full year, month 1-12,
// weekday 0 = Sunday, day of year 1-366, daylight-saving flag
// (positive in effect, 0 not, negative unknown).
struct LocalTimeFields {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t weekday = 0;
  int32_t yearDay = 0;
  int32_t daylightSaving = 0;
  friend bool operator==(const LocalTimeFields&, const LocalTimeFields&) = default;
};

// The start of the first record.
struct StartTime {
  int64_t utcSeconds = 0;        // seconds since 1970-01-01 00:00 UTC
  int32_t utcOffsetSeconds = 0;  // local time minus UTC at that moment, where it was written
  LocalTimeFields local;         // the local time as the writer was given it
  uint16_t value = 0;            // the second argument of SetRecSTime
  friend bool operator==(const StartTime&, const StartTime&) = default;
};

struct UnitInfo {
  QByteArray text;  // e.g. "ppm"
  int16_t number1 = 0;
  uint8_t byte1 = 0;
  int16_t number2 = 0;
  uint8_t byte2 = 0;
  friend bool operator==(const UnitInfo&, const UnitInfo&) = default;
};

struct DataChannel {
  uint16_t nameChannel = 0;  // channel number given with the name
  QByteArray name;
  uint16_t machineChannel = 0;  // channel number given with the machine name
  QByteArray machineName;
  StartTime start;
  uint32_t interval = 0;  // seconds between records
  uint8_t intervalByte = 0;
  uint8_t attribute = 0;  // the ChAttr55 byte: the logger's channel kind
  std::array<uint16_t, 3> version{};
  uint32_t versionValue = 0;  // the fourth SetVersion value (the download gives the model code)
  std::array<uint8_t, 4> status{};
  int32_t dataFirst = 0;          // the first SetRawData argument
  std::vector<uint16_t> codes;    // the readings as the logger sent them
  UnitInfo unit;
  int32_t pulseState = 0;
  uint16_t lastDataNumber = 0;
  uint16_t upperLimit = 0;
  uint16_t lowerLimit = 0;

  size_t RecordCount() const { return codes.size(); }
  // Seconds since 1970 (UTC) of record `index` (0 = first). The reader
  // keeps every record's time within kEarliestRecordTime to
  // kLatestRecordTime (ChannelProblem); outside a checked channel the sum
  // wraps instead of overflowing.
  int64_t RecordTimeUtc(size_t index) const {
    return static_cast<int64_t>(static_cast<uint64_t>(start.utcSeconds) +
                                static_cast<uint64_t>(index) * uint64_t{interval});
  }

  friend bool operator==(const DataChannel&, const DataChannel&) = default;
};

}  // namespace aq50::datafile
