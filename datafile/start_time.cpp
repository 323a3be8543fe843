/*
 * Dates the first record of a download, either by counting back from the PC clock or by moving the
 * recorded start past skipped records.
 */
#include "aq50/settings_table.h"
#include "start_time.h"

namespace aq50::datafile {

namespace {

constexpr int32_t kSecondsPerHour = 3600;

// Signed 32-bit arithmetic that wraps instead of overflowing.
int32_t Wrap(uint32_t value) { return static_cast<int32_t>(value); }
uint32_t U(int32_t value) { return static_cast<uint32_t>(value); }

// Eleven records at interval 60 span ten gaps, so 600 seconds come off the PC time, not 660.
int32_t CountBack(const StartTimeInputs& in) {
  return Wrap(U(in.pcTime) - uint32_t{in.interval} * (U(in.received) - 1u) - in.countBackSeconds);
}

}  // namespace

int32_t FirstRecordTime(const StartTimeInputs& in) {
  const bool endless = in.recordMode == table::kRecordEndless;
  if (in.startMode == table::kStartButton) return CountBack(in);
  if (endless && in.received == table::kMaxRecords) return CountBack(in);
  if (in.total == in.received) return in.recordedStart >= 0 ? in.recordedStart : CountBack(in);
  if (endless && in.total == table::kMaxRecords) return CountBack(in);
  if (in.interval == 0) return CountBack(in);

  // With interval 60 and 2 hours the window is 60 x 2 = 120; 500 held and 120 received give a skip
  // of 380, or 22800 seconds.
  const int32_t window = Wrap(U(in.hours) * U(kSecondsPerHour / in.interval));
  const uint16_t skip = in.total > window ? static_cast<uint16_t>(U(in.total) - U(in.received)) : uint16_t{0};
  return Wrap(U(in.recordedStart) + uint32_t{skip} * in.interval);
}

}  // namespace aq50::datafile
