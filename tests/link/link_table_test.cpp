// The link table under concurrent identification.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "link_table.h"

namespace aq50::link {
namespace {

// Checks that FindOrAddEntry and FindEntry agree on one entry per ID, even when eight threads add
// at once, and that a fresh entry starts idle. The table is reached through free functions and
// outlives a test, so the two tests use separate ID ranges.
TEST(LinkTable, ThreadsAddingTheSameIdShareOneEntry) {
  constexpr uint32_t kId = 0x7A000001;
  constexpr int kThreads = 8;
  std::vector<LinkEntry*> seen(kThreads, nullptr);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      // Other IDs arrive at the same time, so the head keeps moving.
      FindOrAddEntry(kId + 1 + static_cast<uint32_t>(t));
      // Each thread writes its own slot, and the slots are read only after the joins, so the
      // vector needs no lock.
      seen[static_cast<size_t>(t)] = FindOrAddEntry(kId);
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr);
  for (LinkEntry* entry : seen) EXPECT_EQ(entry, seen[0]);
  EXPECT_EQ(FindEntry(kId), seen[0]);
  for (uint32_t t = 0; t < kThreads; ++t) {
    const LinkEntry* other = FindEntry(kId + 1 + t);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->id, kId + 1 + t);
  }
}

TEST(LinkTable, ANewEntryHasNoTransferAndNoRecordCount) {
  const LinkEntry* entry = FindOrAddEntry(0x7B000001);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->port.load(), 0);
  EXPECT_EQ(entry->active.load(), 0);
  EXPECT_EQ(entry->cancel.load(), 0);
  EXPECT_EQ(entry->heldRecords.load(), kHeldRecordsUnknown);
  // A plain lookup returns null for an ID that was not added.
  EXPECT_EQ(FindEntry(0x7B000002), nullptr);
}

}  // namespace
}  // namespace aq50::link
