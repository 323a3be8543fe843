// The link table: one entry per logger identified since the library was
// loaded, keyed by the logger's ID. Entries are put at the head and never
// removed while the library is loaded, so a pointer to an entry stays valid;
// every field that two threads may touch is an atomic of its width.
#pragma once

#include <atomic>
#include <cstdint>

namespace aq50::link {

// heldRecords before any record count was asked since identification.
inline constexpr int32_t kHeldRecordsUnknown = -1;

struct LinkEntry {
  explicit LinkEntry(uint32_t entryId) : id(entryId) {}

  const uint32_t id;
  std::atomic<int32_t> port{0};          // COM port number; not above 0 means no port
  std::atomic<int32_t> active{0};        // 1 while a transfer moves data blocks
  std::atomic<uint16_t> blocksTotal{0};  // counters of the running transfer (written by it alone)
  std::atomic<uint16_t> blocksDone{0};
  std::atomic<int32_t> cancel{0};        // set by a cancel request, cleared by the transfer
  // Records the logger held at the last successful record-count request, or
  // kHeldRecordsUnknown: the caller sizes its arrays for an "all records" transfer by it.
  std::atomic<int32_t> heldRecords{kHeldRecordsUnknown};
  LinkEntry* next = nullptr;  // fixed before the entry is published
};

// The entry of a logger, or null.
LinkEntry* FindEntry(uint32_t id);
// The entry of a logger, added at the head when missing; null when memory is exhausted.
LinkEntry* FindOrAddEntry(uint32_t id);

}  // namespace aq50::link
