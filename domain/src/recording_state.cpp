/*
 * Judges from a logger's settings table and record count whether it is waiting, recording, full or
 * stopped. FactsFromTable gathers the inputs, and JudgeRecordingState compares the records held
 * with those due by now. Its checks run in order and the first match decides.
 */
#include "aq50/recording_state.h"

#include <algorithm>

#include "aq50/le_bytes.h"
#include "aq50/settings_table.h"

namespace aq50 {

RecordingFacts FactsFromTable(std::span<const uint8_t> tableBytes, int32_t heldRecords) {
  const bytes::LeReader reader(tableBytes);
  RecordingFacts facts;
  facts.interval = reader.U16(table::kInterval);
  facts.startTime = static_cast<int64_t>(static_cast<uint64_t>(reader.U32(table::kStartTime)) |
                                         (static_cast<uint64_t>(reader.U32(table::kStartTime + 4)) << 32));
  facts.startMode = reader.U8(table::kStartMode);
  facts.recordMode = reader.U8(table::kRecordMode);
  facts.heldRecords = heldRecords;
  return facts;
}

RecordingState JudgeRecordingState(const RecordingFacts& facts, int64_t now) {
  if (facts.startMode == table::kStartReserved && facts.startTime > now) return RecordingState::Waiting;
  if (table::IsOneTime(facts.recordMode) && facts.heldRecords >= table::kMaxRecords) return RecordingState::Full;
  if (facts.heldRecords <= 0) return RecordingState::Stopped;
  const bool timed = facts.startMode == table::kStartImmediate || facts.startMode == table::kStartReserved;
  if (!timed || facts.interval == 0) return RecordingState::Unknown;

  const int64_t since = now - kClockAllowanceSeconds - facts.startTime;
  // The record at the start time counts too, hence + 1: interval 60 and since 150 make 150 / 60 +
  // 1 = 3 due. Without the cap, a logger holding kMaxRecords would look stopped once more were
  // due.
  const int64_t expected = since < 0 ? 0 : std::min<int64_t>(since / facts.interval + 1, table::kMaxRecords);
  return facts.heldRecords >= expected ? RecordingState::Recording : RecordingState::Stopped;
}

}  // namespace aq50
