// The recording state as the settings table and the records held tell it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "aq50/recording_state.h"
#include "aq50/settings_table.h"

using namespace aq50;

namespace {

// Checks how a recording state is judged from settings table fields and the number of records
// held. The current time is a fixed constant passed in, so results do not depend on the machine's
// clock. One test gives JudgeRecordingState prepared facts, and the other builds raw table bytes
// and checks what FactsFromTable takes from them.
constexpr int64_t kNow = 1800000000;
constexpr uint16_t kMinute = 60;

RecordingFacts Facts(uint8_t startMode, uint8_t recordMode, int64_t start, int32_t held, uint16_t interval = kMinute) {
  RecordingFacts f;
  f.interval = interval;
  f.startTime = start;
  f.startMode = startMode;
  f.recordMode = recordMode;
  f.heldRecords = held;
  return f;
}

TEST(RecordingState, JudgedFromTheTableAndTheRecordsHeld) {
  using enum RecordingState;
  constexpr uint8_t kOneTime = table::kRecordOneTime;
  // The full-memory rows hold 8000 records after 9000 intervals. An endless recording still counts
  // as running there, although its count is far behind the elapsed time.
  constexpr uint8_t kEndless = 0x00;
  // The first record falls on the start itself, hence 3600 / 60 + 1. With 51 held, the last fell
  // 50 minutes in, ten minutes before kNow.
  const int64_t hourAgo = kNow - 3600;  // a running recording holds 61 records by now
  const struct {
    const char* what;
    RecordingFacts facts;
    RecordingState state;
  } cases[] = {
      {"reserved start still to come", Facts(table::kStartReserved, kOneTime, kNow + 600, 0), Waiting},
      {"reserved start passed, records coming", Facts(table::kStartReserved, kOneTime, hourAgo, 61), Recording},
      {"one-time with a full memory", Facts(table::kStartImmediate, kOneTime, kNow - 9000 * 60, 8000), Full},
      {"endless with a full memory keeps going", Facts(table::kStartImmediate, kEndless, kNow - 9000 * 60, 8000),
       Recording},
      {"nothing recorded", Facts(table::kStartImmediate, kOneTime, hourAgo, 0), Stopped},
      {"as many records as a running recording", Facts(table::kStartImmediate, kOneTime, hourAgo, 61), Recording},
      {"one record behind, within the clocks' allowance", Facts(table::kStartImmediate, kOneTime, hourAgo, 60),
       Recording},
      {"records stopped coming ten minutes ago", Facts(table::kStartImmediate, kOneTime, hourAgo, 51), Stopped},
      {"started with the button: no start time", Facts(table::kStartButton, kOneTime, 0, 10), Unknown},
      {"a broken interval of 0", Facts(table::kStartImmediate, kOneTime, hourAgo, 10, 0), Unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JudgeRecordingState(c.facts, kNow), c.state) << c.what;
  }
}

TEST(RecordingState, FactsComeFromTheirTableFields) {
  std::array<uint8_t, 192> table{};
  table[0] = 0x2C;  // 300 s
  table[1] = 0x01;
  const int64_t start = 0x123456789A;
  // Low byte first: table[2] becomes 0x9A and table[6] becomes 0x12. The start needs five bytes,
  // so a reader that stops at 32 bits fails.
  for (int i = 0; i < 8; ++i) table[static_cast<size_t>(2 + i)] = static_cast<uint8_t>(start >> (8 * i));
  table[10] = table::kStartReserved;
  table[11] = table::kRecordOneTime;
  // The held count is an argument of its own and does not come from the table.
  const RecordingFacts f = FactsFromTable(table, 42);
  EXPECT_EQ(f.interval, 300);
  EXPECT_EQ(f.startTime, start);
  EXPECT_EQ(f.startMode, table::kStartReserved);
  EXPECT_EQ(f.recordMode, table::kRecordOneTime);
  EXPECT_EQ(f.heldRecords, 42);
}

}  // namespace
