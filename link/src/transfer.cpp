// Recorded-data transfer: the 192-byte header, then the data in 1024-byte
// blocks with sequence numbers, with progress counters and cancellation that
// another thread reads and sets through the link entry.
#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <vector>

#include "KvAq50Com.h"
#include "exchange.h"
#include "idle.h"
#include "le_bytes.h"
#include "link_table.h"
#include "result_codes.h"
#include "settings_table.h"

namespace aq50::link {
namespace {

constexpr uint8_t kCommandHeader = 0x40;
constexpr uint8_t kSubBlockNext = 0x06;
constexpr uint8_t kSubBlockAgain = 0x15;

constexpr size_t kBlockSize = 1024;
constexpr size_t kRecordSize = static_cast<size_t>(table::kBytesPerRecord);
constexpr size_t kRecordCountRequestSize = 2;
constexpr int kBlockAttempts = 3;

// Clears the running mark on every way out of the block loop.
class ActiveTransfer {
 public:
  // TransferStatus reports counters only while this mark is 1. The object keeps a bare pointer, so
  // the entry has to outlive it.
  explicit ActiveTransfer(LinkEntry* entry) : entry_(entry) { entry_->active.store(1); }
  ActiveTransfer(const ActiveTransfer&) = delete;
  ActiveTransfer& operator=(const ActiveTransfer&) = delete;
  ~ActiveTransfer() { entry_->active.store(0); }

 private:
  LinkEntry* entry_;
};

int32_t ReadHeader(OpenedPort& opened, uint16_t count, std::span<uint8_t, table::kSize> header) {
  std::array<uint8_t, kRecordCountRequestSize> data{};
  // The logger is asked for bytes, not records, so the count is multiplied by the record size. The
  // same two bytes go with each part request.
  LeWriter(data).U16(0, static_cast<uint16_t>(count * kRecordSize));
  for (uint8_t part = 0; part < table::kReadParts; ++part) {
    Response<table::kReadPartSize> response{};
    if (const int32_t rc = opened.Exchange(Request{kCommandHeader, part, data}, response, kWaitsOrdinary);
        rc != kOk) {
      return rc;
    }
    // Part k lands at k * kReadPartSize, so the parts must be stored under the number they were
    // requested with.
    LeReader(FrameData(response)).Bytes(0, header.subspan(part * table::kReadPartSize, table::kReadPartSize));
  }
  return kOk;
}

// Moves every block into `data`. The first good block fixes the sequence
// number; each later one must carry the next number (modulo 256). A block that
// fails its check is asked for again, up to three attempts in all.
int32_t ReadBlocks(OpenedPort& opened, LinkEntry* entry, std::span<uint8_t> data) {
  // Rounds up so that a partial last block counts: 2500 bytes give (2500 + 1023) / 1024 = 3
  // blocks.
  const size_t blocks = (data.size() + kBlockSize - 1) / kBlockSize;
  bool haveSequence = false;
  uint8_t lastSequence = 0;
  std::array<uint8_t, kBlockSize + kFrameOverhead> buffer{};
  for (size_t k = 0; k < blocks; ++k) {
    const size_t offset = k * kBlockSize;
    // Only the last block can be shorter: with 2500 bytes, block 2 starts at 2048 and holds 452.
    const size_t length = std::min(kBlockSize, data.size() - offset);
    // The view has exactly the size of the expected frame, which the length check below relies on.
    const std::span<uint8_t> response = std::span<uint8_t>(buffer).first(length + kFrameOverhead);
    for (int attempt = 0;; ++attempt) {
      // Looked at before each request, repeats included, so a cancel takes effect between blocks
      // and not in the middle of one. The request is used up here.
      if (entry->cancel.load() != 0) {
        entry->cancel.store(0);
        return kErrCancelled;
      }
      const uint8_t sub = attempt == 0 ? kSubBlockNext : kSubBlockAgain;
      // A failed send ends the transfer at once; only failed answers are repeated.
      if (opened.Send(Request{kCommandDataBlock, sub, {}}) != kOk) return kErrSend;
      const size_t received = opened.PauseAndReceive(response, kWaitsDataBlock);
      int32_t rc = CheckFrame(response, received, kCommandDataBlock, false);
      // A frame can pass its check and still not have the length this block needs; that counts as
      // a failed attempt too.
      if (rc == kOk && received != response.size()) rc = kErrLength;
      if (rc == kOk) break;
      opened.ExpectStrayBytes();
      // Attempts run 0, 1, 2; after the third failure the caller gets the error of that last
      // attempt.
      if (attempt + 1 >= kBlockAttempts) return rc;
      IdleWait(kProtocolPause);
    }
    const uint8_t sequence = response[kFrameStatusOffset];
    // The cast makes the number wrap: after 255 the sum is 256 as an int, which no byte equals,
    // while the cast gives 0. A wrong number is not asked for again.
    if (haveSequence && sequence != static_cast<uint8_t>(lastSequence + 1)) return kErrSequence;
    haveSequence = true;
    lastSequence = sequence;
    LeReader(FrameData(response)).Bytes(0, data.subspan(offset, length));
    // Counted only once the bytes are in place, so the progress shown never runs ahead of the
    // data.
    entry->blocksDone.fetch_add(1);
  }
  return kOk;
}

// How many records the caller's arrays hold: `count`, or for "all" the last
// record count the logger reported, or the memory size when none was asked.
size_t CallerCapacity(const LinkEntry& entry, uint16_t count) {
  if (count > 0) return count;
  const int32_t held = entry.heldRecords.load();
  return held == kHeldRecordsUnknown ? KVAQ50_MAX_RECORDS : static_cast<size_t>(held);
}

int32_t Transfer(uint32_t id, uint16_t* ch1, uint16_t* ch2, uint16_t* ch3, uint8_t* headerOut, uint16_t count) {
  if (count > KVAQ50_MAX_RECORDS || ch1 == nullptr || ch2 == nullptr || ch3 == nullptr || headerOut == nullptr) {
    return kErrArgument;
  }
  OpenedPort opened;
  if (const int32_t rc = opened.OpenForId(id); rc != kOk) return rc;

  std::array<uint8_t, table::kSize> header{};
  if (const int32_t rc = ReadHeader(opened, count, header); rc != kOk) return rc;
  // The caller gets the header before the blocks are read, so it is filled in even when the
  // transfer then finds no data, fails or is cancelled.
  LeReader(header).Bytes(0, std::span<uint8_t>(headerOut, table::kSize));

  // A 16-bit field, so at most 65535 bytes, which is 64 blocks.
  const size_t size = LeReader(header).U16(table::kBytesToSend);
  if (size == 0) return kErrNoData;
  LinkEntry* entry = FindEntry(id);
  if (entry == nullptr) return kErrNoEntry;
  // The counters are set before the running mark, so a status call that sees the mark does not
  // find the numbers of an earlier transfer.
  entry->blocksTotal.store(static_cast<uint16_t>((size + kBlockSize - 1) / kBlockSize));
  entry->blocksDone.store(0);
  // Drops a cancel left over from a time when no blocks were being read; otherwise it would end
  // this transfer at its first block.
  entry->cancel.store(0);

  std::vector<uint8_t> data;
  try {
    data.resize(size);
  } catch (const std::bad_alloc&) {
    return kErrNoEntry;
  }
  {
    // The inner scope clears the running mark once the port is closed, before the records are
    // copied out.
    const ActiveTransfer active(entry);
    if (const int32_t rc = ReadBlocks(opened, entry, data); rc != kOk) return rc;
    opened.Close();
  }

  // Takes the smaller of what arrived and what the arrays hold, so a logger that sends more than
  // asked cannot overrun them. The division drops an incomplete last record.
  const size_t records = std::min(size / kRecordSize, CallerCapacity(*entry, count));
  if (records == 0) return kErrNoData;
  const LeReader in(data);
  for (size_t i = 0; i < records; ++i) {
    ch1[i] = in.U16(i * kRecordSize);
    ch2[i] = in.U16(i * kRecordSize + 2);
    ch3[i] = in.U16(i * kRecordSize + 4);
  }
  // Success returns the number of records, at least 1 here, and not kOk.
  return static_cast<int32_t>(records);
}

int32_t TransferStatus(uint32_t id, uint16_t* blocksTotal, uint16_t* blocksDone) {
  if (blocksTotal == nullptr || blocksDone == nullptr) return kErrArgument;
  const LinkEntry* entry = FindEntry(id);
  if (entry == nullptr) return kErrNoEntry;
  // Without a running transfer the outputs become 0 instead of showing the last transfer's
  // counters.
  if (entry->active.load() == 0) {
    *blocksTotal = 0;
    *blocksDone = 0;
    return kErrNoTransfer;
  }
  *blocksTotal = entry->blocksTotal.load();
  *blocksDone = entry->blocksDone.load();
  return kOk;
}

int32_t RequestCancel(uint32_t id) {
  LinkEntry* entry = FindEntry(id);
  if (entry == nullptr) return kErrNoEntry;
  // Only leaves the request; ReadBlocks acts on it before its next send, so the transfer may still
  // be running when this returns.
  entry->cancel.store(1);
  return kOk;
}

}  // namespace
}  // namespace aq50::link

int32_t KvAq50Com_GetRecData(uint32_t id, uint16_t* ch1, uint16_t* ch2, uint16_t* ch3, uint8_t* header192,
                             uint16_t count) {
  return aq50::link::Transfer(id, ch1, ch2, ch3, header192, count);
}

int32_t KvAq50Com_GetRcvStatus(uint32_t id, uint16_t* blocksTotal, uint16_t* blocksDone) {
  return aq50::link::TransferStatus(id, blocksTotal, blocksDone);
}

int32_t KvAq50Com_CancelDownload(uint32_t id) { return aq50::link::RequestCancel(id); }
