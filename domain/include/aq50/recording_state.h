// Whether a logger is recording, as far as its settings table and the number
// of records it holds can tell.
//
// No field of the table says "recording": a stop leaves the table as it was.
// What the table does say is how the last recording was set up: its start
// mode, its start time T, its interval h and whether it is one-time or
// endless. A recording running since T holds one record per interval, so by
// now it holds floor((now - T) / h) + 1 records (at most 8000). The judgement:
//
//   waiting    reserved start (mode 1) whose time has not come yet;
//   full       one-time recording with 8000 records: the logger has stopped;
//   stopped    no records at all, or fewer than a recording started at T
//              would hold by now minus kClockAllowanceSeconds (the logger's
//              clock may run behind the computer's);
//   recording  otherwise: as many records as a running recording would hold
//              (an endless recording with a full memory always counts as
//              running);
//   unknown    started with the logger's button (the table then carries no
//              start time) or an interval of 0.
//
// So a recording stopped less than one interval (plus the allowance) ago
// still shows as recording. Reading the record count twice and comparing is
// no better: at long intervals it waits up to an hour, and it says nothing
// about a logger between two records.
#pragma once

#include <cstdint>
#include <span>

namespace aq50 {

inline constexpr int64_t kClockAllowanceSeconds = 120;

enum class RecordingState { Waiting, Recording, Full, Stopped, Unknown };

struct RecordingFacts {
  uint16_t interval = 0;  // seconds
  int64_t startTime = 0;  // seconds since 1970
  uint8_t startMode = 0;
  uint8_t recordMode = 0;
  int32_t heldRecords = 0;
};

// The facts from a 192-byte settings table and the records held.
RecordingFacts FactsFromTable(std::span<const uint8_t> table, int32_t heldRecords);

RecordingState JudgeRecordingState(const RecordingFacts& facts, int64_t now);

}  // namespace aq50
