// Recorded-data transfer: records and header, block boundaries, retries,
// sequence numbers, the capacity of the caller's arrays, progress and cancel.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "logger_fixture.h"

namespace aq50::linktest {
namespace {

// Differs from kUntouched, so a record slot that was left alone can be told from a guard value
// behind it.
constexpr uint16_t kGuard = 0xBEEF;
// An overrun of up to 16 records still lands in memory the vector owns, where GuardsIntact finds
// it.
constexpr size_t kGuardCount = 16;
constexpr uint16_t kUntouched = 0x5555;

// The caller's three arrays of `capacity` records, each followed by guard
// values that the library must never touch.
struct Arrays {
  explicit Arrays(size_t records) : capacity(records) {
    for (auto* ch : {&ch1, &ch2, &ch3}) {
      // The order matters: assign makes `capacity` elements, and resize then gives kGuard only to
      // the elements it appends. With capacity 20, indices 0 to 19 hold 0x5555 and 20 to 35 hold
      // 0xBEEF.
      ch->assign(capacity, kUntouched);
      ch->resize(capacity + kGuardCount, kGuard);
    }
    header.fill(0);
  }
  // A positive result is the number of records stored; errors come back as values that are not
  // positive. The call does not pass `capacity`, so the library has to find its limit from `count`
  // or, when that is 0, from what it knows of the logger.
  int32_t Download(uint32_t id, uint16_t count) {
    return KvAq50Com_GetRecData(id, ch1.data(), ch2.data(), ch3.data(), header.data(), count);
  }
  bool GuardsIntact() const {
    for (const auto* ch : {&ch1, &ch2, &ch3}) {
      if (!std::all_of(ch->begin() + static_cast<std::ptrdiff_t>(capacity), ch->end(),
                       [](uint16_t v) { return v == kGuard; })) {
        return false;
      }
    }
    return true;
  }
  // Includes the guard check, so a test that expects no writes needs no separate GuardsIntact.
  bool Untouched() const {
    for (const auto* ch : {&ch1, &ch2, &ch3}) {
      if (!std::all_of(ch->begin(), ch->begin() + static_cast<std::ptrdiff_t>(capacity),
                       [](uint16_t v) { return v == kUntouched; })) {
        return false;
      }
    }
    return GuardsIntact();
  }
  // Record i holds pattern record first + i.
  ::testing::AssertionResult HoldPattern(size_t first, size_t n) const {
    // Stops at the first difference in any channel and reports its index. With first 480 and n 20,
    // ch1[0] is compared with pattern record 480 and ch1[19] with 499. `n` must not exceed
    // `capacity`, or guard values would be compared as records.
    for (size_t i = 0; i < n; ++i) {
      const test::Record r = test::PatternRecord(static_cast<int>(first + i));
      if (ch1[i] != r.co2 || ch2[i] != r.temperature || ch3[i] != r.humidity) {
        return ::testing::AssertionFailure() << "record " << i << " is not pattern record " << first + i;
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Reads a 16-bit little-endian value: 3000 is 0x0BB8, so byte 58 holds 0xB8 and byte 59 holds
  // 0x0B. The offset can be at most 190, because the next byte is read too.
  uint16_t HeaderWord(size_t offset) const {
    return static_cast<uint16_t>(header[offset] | (header[offset + 1] << 8));
  }

  // The limit in records; the vectors' own size() is larger by kGuardCount.
  size_t capacity;
  std::vector<uint16_t> ch1, ch2, ch3;
  std::array<uint8_t, 192> header{};
};

class TransferTest : public LoggerTest {
 protected:
  void StartWith(int records, std::vector<std::string> faults = {}) {
    test::SimOptions options;
    options.records = records;
    options.faults = std::move(faults);
    // A fatal failure only leaves the function it happens in, so callers must wrap StartWith in
    // ASSERT_NO_FATAL_FAILURE as well, or the test would go on without an identified logger.
    ASSERT_NO_FATAL_FAILURE(StartAndIdentify(options));
  }
  // Skips the three characters in front of the number in the simulator's reply. The count keeps
  // running, so tests take it before and after a step and compare the difference.
  uint64_t Requests() { return std::stoull(sim().Control("requests").substr(3)); }
};

TEST_F(TransferTest, AllRecordsArriveInOrderWithTheHeader) {
  ASSERT_NO_FATAL_FAILURE(StartWith(500));
  uint16_t held = 0;
  ASSERT_EQ(KvAq50Com_GetRecNum(id(), &held), KVAQ50_OK);
  ASSERT_EQ(held, 500);
  Arrays arrays(held);
  ASSERT_EQ(arrays.Download(id(), 0), 500);
  EXPECT_TRUE(arrays.HoldPattern(0, 500));
  EXPECT_TRUE(arrays.GuardsIntact());
  // A record is three 16-bit values, 6 bytes, so 500 records make 3000 bytes.
  EXPECT_EQ(arrays.HeaderWord(58), 3000) << "bytes sent";
  EXPECT_EQ(arrays.HeaderWord(60), 3000) << "bytes held";
  EXPECT_EQ(arrays.HeaderWord(62), KVAQ50_MODEL_CODE);
  EXPECT_EQ(LastData(0x40), Sent({0x00, 0x00})) << "count 0 asks for all";
}

TEST_F(TransferTest, ACountAsksForTheMostRecentRecords) {
  ASSERT_NO_FATAL_FAILURE(StartWith(500));
  Arrays arrays(20);
  ASSERT_EQ(arrays.Download(id(), 20), 20);
  // The request carries a byte count, low byte first: 20 records of 6 bytes are 120.
  EXPECT_EQ(LastData(0x40), Sent({120, 0}));
  // The newest 20 of 500 records start at 500 - 20 = 480, and they arrive oldest first.
  EXPECT_TRUE(arrays.HoldPattern(480, 20));
  EXPECT_TRUE(arrays.GuardsIntact());
}

TEST_F(TransferTest, EightThousandIsTheLargestCountAndOutputsMustBeGiven) {
  ASSERT_NO_FATAL_FAILURE(StartWith(30));
  Arrays arrays(8000);
  EXPECT_EQ(arrays.Download(id(), 8001), KVAQ50_ERR_ARGUMENT);
  // Count 1 is valid, which leaves the null pointer as the only reason for the refusal.
  EXPECT_EQ(KvAq50Com_GetRecData(id(), nullptr, arrays.ch2.data(), arrays.ch3.data(), arrays.header.data(), 1),
            KVAQ50_ERR_ARGUMENT);
  EXPECT_EQ(KvAq50Com_GetRecData(id(), arrays.ch1.data(), arrays.ch2.data(), arrays.ch3.data(), nullptr, 1),
            KVAQ50_ERR_ARGUMENT);
  // Has to come before the successful download below, which fills the arrays.
  EXPECT_TRUE(arrays.Untouched());
  ASSERT_EQ(arrays.Download(id(), 8000), 30) << "the logger sends what it holds";
  EXPECT_TRUE(arrays.HoldPattern(0, 30));
}

TEST_F(TransferTest, ALoggerWithoutRecordsHasNoData) {
  ASSERT_NO_FATAL_FAILURE(StartWith(0));
  Arrays arrays(10);
  EXPECT_EQ(arrays.Download(id(), 0), KVAQ50_ERR_NO_DATA);
  EXPECT_EQ(arrays.HeaderWord(62), KVAQ50_MODEL_CODE) << "the header is written before the size is looked at";
  EXPECT_TRUE(arrays.Untouched());
}

struct SizeCase {
  const char* name;
  int records;
  int overstate;  // extra bytes the logger announces and sends
  // The announced bytes, records * 6 + overstate, divided by 1024 and rounded up.
  uint64_t blocks;
  int32_t expected;
};

// Failure messages name the row.
void PrintTo(const SizeCase& row, std::ostream* out) { *out << row.name; }

class TransferSizeTest : public TransferTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TransferSizeTest, SplitsIntoBlocksOf1024AndCountsWholeRecords) {
  const SizeCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartWith(c.records, {"kind=overstate,cmd=0x40,value=" + std::to_string(c.overstate)}));
  // At least 1, because the capacity is also passed as the count, and a count of 0 would ask for
  // all records.
  Arrays arrays(static_cast<size_t>(std::max(c.records, 1)));
  const uint64_t before = Requests();
  EXPECT_EQ(arrays.Download(id(), static_cast<uint16_t>(arrays.capacity)), c.expected);
  EXPECT_EQ(Requests() - before, 3 + c.blocks) << "three header parts, then the blocks";
  EXPECT_EQ(arrays.HeaderWord(58), c.records * 6 + c.overstate);
  if (c.expected > 0) {
    EXPECT_TRUE(arrays.HoldPattern(0, static_cast<size_t>(c.expected)));
  } else {
    EXPECT_TRUE(arrays.Untouched());
  }
  EXPECT_TRUE(arrays.GuardsIntact());
}

// 170 records are 1020 bytes: 4 extra bytes fill one block exactly, and 5 more than 1020 need a
// second block for a single byte. 1025 / 6 still gives 170 whole records, the remainder being
// dropped. With no records, the 5 extra bytes are fetched in one block but make no whole record.
INSTANTIATE_TEST_SUITE_P(Sizes, TransferSizeTest,
                         ::testing::Values(SizeCase{"Exactly1024BytesIsOneBlock", 170, 4, 1, 170},
                                           SizeCase{"1025BytesAreTwoBlocks", 170, 5, 2, 170},
                                           SizeCase{"LessThanOneRecordIsNoData", 0, 5, 1, KVAQ50_ERR_NO_DATA}),
                         [](const ::testing::TestParamInfo<SizeCase>& row) { return std::string(row.param.name); });

struct BlockFaultCase {
  const char* name;
  // Command 0x41 fetches a block and 0x40 a header part. skip=1 lets the first matching request
  // pass, and count is how many of the following ones are hit.
  const char* fault;
  int32_t expected;  // > 0: all records arrive
  // False only where the fault hits the header itself; the caller's header then keeps the zeros
  // from the Arrays constructor.
  bool headerArrives = true;
};

// Failure messages name the row.
void PrintTo(const BlockFaultCase& row, std::ostream* out) { *out << row.name; }

class BlockFaultTest : public TransferTest, public ::testing::WithParamInterface<BlockFaultCase> {};

TEST_P(BlockFaultTest, ABlockGetsThreeAttempts) {
  const BlockFaultCase& c = GetParam();
  // 500 records are three blocks; the faults hit the second one.
  ASSERT_NO_FATAL_FAILURE(StartWith(500, {c.fault}));
  // 3000 bytes split into 1024, 1024 and 952, so a failure in the second block comes after good
  // data has already been received. That data must not show up in the arrays either.
  Arrays arrays(500);
  EXPECT_EQ(arrays.Download(id(), 500), c.expected);
  if (c.expected > 0) {
    EXPECT_TRUE(arrays.HoldPattern(0, 500));
  } else {
    EXPECT_TRUE(arrays.Untouched()) << "nothing is written to the arrays when a block fails";
    // The header is handed over once all of it has arrived, before the blocks.
    EXPECT_EQ(arrays.HeaderWord(58), c.headerArrives ? 3000 : 0);
  }
  EXPECT_TRUE(arrays.GuardsIntact());
  uint16_t total = 1, done = 1;
  // Holds after success and failure alike: once Download has returned, no transfer may be left
  // registered as running.
  EXPECT_EQ(KvAq50Com_GetRcvStatus(id(), &total, &done), KVAQ50_ERR_NO_TRANSFER);
}

// With count=2 the third attempt succeeds and the result is complete. With count=3 all attempts
// are used up, and the error returned tells which kind of fault it was.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockFaultTest,
    ::testing::Values(
        BlockFaultCase{"SilentTwiceThenArrives", "kind=no-answer,cmd=0x41,skip=1,count=2", 500},
        BlockFaultCase{"BadSumTwiceThenArrives", "kind=bad-sum,cmd=0x41,skip=1,count=2", 500},
        BlockFaultCase{"ShortTwiceThenArrives", "kind=short,cmd=0x41,skip=1,count=2", 500},
        BlockFaultCase{"SilentThreeTimes", "kind=no-answer,cmd=0x41,skip=1,count=3", KVAQ50_ERR_NO_START},
        BlockFaultCase{"BadSumThreeTimes", "kind=bad-sum,cmd=0x41,skip=1,count=3", KVAQ50_ERR_SUM},
        BlockFaultCase{"WrongLengthThreeTimes", "kind=wrong-length,cmd=0x41,skip=1,count=3", KVAQ50_ERR_LENGTH},
        BlockFaultCase{"OtherCommandThreeTimes", "kind=bad-cmd,cmd=0x41,skip=1,count=3", KVAQ50_ERR_COMMAND},
        BlockFaultCase{"SequenceBreak", "kind=seq,cmd=0x41,skip=1", KVAQ50_ERR_SEQUENCE},
        BlockFaultCase{"HeaderPartFails", "kind=bad-sum,cmd=0x40,sub=1", KVAQ50_ERR_SUM, false}),
    [](const ::testing::TestParamInfo<BlockFaultCase>& row) { return std::string(row.param.name); });

TEST_F(TransferTest, ALoggerUnpluggedDuringTheTransferFailsWithoutTouchingTheArrays) {
  ASSERT_NO_FATAL_FAILURE(StartWith(2000, {"kind=unplug,cmd=0x41,value=3"}));
  Arrays arrays(2000);
  const int32_t rc = arrays.Download(id(), 0);
  // The loss can show up when a request is sent or as a missing answer, so both codes are
  // accepted.
  EXPECT_TRUE(rc == KVAQ50_ERR_SEND || rc == KVAQ50_ERR_NO_START) << rc;
  EXPECT_TRUE(arrays.Untouched());
  uint16_t total = 1, done = 1;
  EXPECT_EQ(KvAq50Com_GetRcvStatus(id(), &total, &done), KVAQ50_ERR_NO_TRANSFER);
}

// A logger whose header announces more than it should: the library reads
// every block but never writes past what the caller's arrays hold.
class LyingLoggerTest : public TransferTest {};

TEST_F(LyingLoggerTest, WithACountTheArraysHoldThatCount) {
  ASSERT_NO_FATAL_FAILURE(StartWith(100, {"kind=overstate,cmd=0x40,value=60"}));
  Arrays arrays(40);
  EXPECT_EQ(arrays.Download(id(), 40), 40);
  // The 60 extra bytes are 10 records more than the arrays hold. Storing them would overwrite the
  // first 10 guard values of each array.
  EXPECT_EQ(arrays.HeaderWord(58), 40 * 6 + 60);
  EXPECT_TRUE(arrays.HoldPattern(60, 40));
  EXPECT_TRUE(arrays.GuardsIntact());
}

TEST_F(LyingLoggerTest, ForAllRecordsTheArraysHoldTheLastRecordCount) {
  ASSERT_NO_FATAL_FAILURE(StartWith(100, {"kind=overstate,cmd=0x40,value=600"}));
  uint16_t held = 0;
  // With count 0 the download has no limit of its own; this record count supplies it.
  ASSERT_EQ(KvAq50Com_GetRecNum(id(), &held), KVAQ50_OK);
  ASSERT_EQ(held, 100);
  Arrays arrays(held);
  // Taken after GetRecNum, so that only the download's requests are counted.
  const uint64_t before = Requests();
  EXPECT_EQ(arrays.Download(id(), 0), 100);
  EXPECT_EQ(Requests() - before, 3u + 2u) << "1200 announced bytes are two blocks, and both are read";
  EXPECT_TRUE(arrays.HoldPattern(0, 100));
  EXPECT_TRUE(arrays.GuardsIntact());
}

TEST_F(LyingLoggerTest, ForAllRecordsWithoutARecordCountTheArraysHoldTheWholeMemory) {
  // A record count asked before the logger was identified again no longer counts.
  ASSERT_NO_FATAL_FAILURE(StartWith(10));
  uint16_t held = 0;
  ASSERT_EQ(KvAq50Com_GetRecNum(id(), &held), KVAQ50_OK);
  ASSERT_EQ(held, 10);
  // The logger's contents change after the count of 10 was read, and identifying it again must
  // discard that count. If the library kept it, the download below would stop at 10 records.
  sim().ControlOk("records 8000");
  sim().ControlOk("fault kind=overstate,cmd=0x40,value=600");
  ASSERT_NO_FATAL_FAILURE(Identify());
  Arrays arrays(KVAQ50_MAX_RECORDS);
  EXPECT_EQ(arrays.Download(id(), 0), KVAQ50_MAX_RECORDS);
  EXPECT_TRUE(arrays.HoldPattern(0, KVAQ50_MAX_RECORDS));
  EXPECT_TRUE(arrays.GuardsIntact());
}

// Waits for a condition, giving up after a generous time.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so it runs at least once even with a limit of
  // zero. Callers may also use it to collect samples on each pass.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(TransferTest, ProgressIsReadFromAnotherThreadWhileTheBlocksMove) {
  ASSERT_NO_FATAL_FAILURE(StartWith(3000));  // 18000 bytes: 18 blocks
  Arrays arrays(3000);
  std::atomic<bool> finished{false};
  int32_t result = 0;
  // `result` is a plain variable, so the main thread may read it only after join; `finished` is
  // atomic because it is polled while the worker runs.
  std::thread worker([&] {
    result = arrays.Download(id(), 3000);
    finished = true;
  });
  std::vector<std::pair<uint16_t, uint16_t>> seen;
  ASSERT_TRUE(WaitFor([&] {
    uint16_t total = 0, done = 0;
    // Polls before the transfer has started or after it has ended do not return KVAQ50_OK and are
    // left out of the samples.
    if (KvAq50Com_GetRcvStatus(id(), &total, &done) == KVAQ50_OK) seen.emplace_back(total, done);
    return finished.load();
  }));
  worker.join();
  EXPECT_EQ(result, 3000);
  ASSERT_FALSE(seen.empty()) << "the transfer was never seen running";
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, 18);
    EXPECT_LE(seen[i].second, 18);
    // Progress may repeat between two polls but must never go back.
    if (i > 0) {
      EXPECT_GE(seen[i].second, seen[i - 1].second);
    }
  }
  // Start at 1, so the zeros checked below must have been written by the call, even though it
  // returns an error.
  uint16_t total = 1, done = 1;
  EXPECT_EQ(KvAq50Com_GetRcvStatus(id(), &total, &done), KVAQ50_ERR_NO_TRANSFER);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(done, 0);
}

TEST_F(TransferTest, ACancelFromAnotherThreadStopsTheTransferBetweenBlocks) {
  ASSERT_NO_FATAL_FAILURE(StartWith(3000));
  Arrays arrays(3000);
  std::atomic<int32_t> result{1};
  std::thread worker([&] { result = arrays.Download(id(), 3000); });
  // Waiting for one finished block makes sure the cancel meets a running transfer. A cancel sent
  // before the start would be forgotten, as the last test shows.
  const bool started = WaitFor([&] {
    uint16_t total = 0, done = 0;
    return KvAq50Com_GetRcvStatus(id(), &total, &done) == KVAQ50_OK && done >= 1;
  });
  EXPECT_EQ(KvAq50Com_CancelDownload(id()), KVAQ50_OK);
  worker.join();
  // Checked only after the join, since leaving the test with a joinable std::thread would
  // terminate the process.
  ASSERT_TRUE(started);
  EXPECT_EQ(result.load(), KVAQ50_ERR_CANCELLED);
  EXPECT_TRUE(arrays.Untouched());
  uint16_t total = 1, done = 1;
  EXPECT_EQ(KvAq50Com_GetRcvStatus(id(), &total, &done), KVAQ50_ERR_NO_TRANSFER);

  // The cancel was used up: the next transfer runs to the end.
  Arrays again(3000);
  EXPECT_EQ(again.Download(id(), 3000), 3000);
}

TEST_F(TransferTest, ACancelWhileNothingRunsIsForgottenByTheNextTransfer) {
  ASSERT_NO_FATAL_FAILURE(StartWith(50));
  uint16_t total = 1, done = 1;
  EXPECT_EQ(KvAq50Com_GetRcvStatus(id(), &total, &done), KVAQ50_ERR_NO_TRANSFER);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(done, 0);
  // Cancelling with nothing running is accepted but must not be stored for later: the download
  // below still has to deliver all 50 records.
  EXPECT_EQ(KvAq50Com_CancelDownload(id()), KVAQ50_OK);
  Arrays arrays(50);
  EXPECT_EQ(arrays.Download(id(), 50), 50);
  EXPECT_TRUE(arrays.HoldPattern(0, 50));
}

}  // namespace
}  // namespace aq50::linktest
