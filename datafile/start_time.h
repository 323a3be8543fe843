// The time of the first record of a download, from the transfer header, the
// number of records received and the PC's clock. All arithmetic is 32-bit, as
// the logger's own times are.
#pragma once

#include <cstdint>

namespace aq50::datafile {

struct StartTimeInputs {
  uint16_t interval = 0;          // h: seconds between records
  int32_t recordedStart = 0;      // T: the logger's start time (low 32 bits)
  uint8_t startMode = 0;
  uint8_t recordMode = 0;
  uint32_t countBackSeconds = 0;  // E: subtracted when counting back
  int32_t total = 0;              // records the logger holds (bytes held / 6)
  int32_t received = 0;           // n: records transferred
  int32_t pcTime = 0;             // t: PC clock just before the transfer (low 32 bits)
  int32_t hours = 0;              // the hours the user asked for
};

// Counting back puts the last record at t - E: S = t - h x (n - 1) - E.
// 1. Started with the button: count back.
// 2. Endless and n = 8000: count back.
// 3. total = n: T when T >= 0, else count back.
// 4. Endless and total = 8000: count back.
// 5. Only the last hours came: window = hours x (3600 / h) records; when the
//    logger holds more than that, the first (total - n) records were skipped
//    (a 16-bit count) and S = T + skip x h, else S = T. An interval of 0 (a
//    broken header) has no window and counts back instead.
int32_t FirstRecordTime(const StartTimeInputs& in);

}  // namespace aq50::datafile
