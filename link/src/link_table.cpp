/*
 * Keeps the process-wide list of loggers as a singly linked list that grows only at its head.
 * Lookups walk it without a lock. Additions take a mutex, look again, and publish a finished entry
 * with a release store that pairs with the acquire load in Find.
 */
#include "link_table.h"

#include <mutex>
#include <new>

namespace aq50::link {
namespace {

class LinkTable {
 public:
  LinkTable() = default;
  LinkTable(const LinkTable&) = delete;
  LinkTable& operator=(const LinkTable&) = delete;
  // Unloading the library frees every entry.
  ~LinkTable() {
    LinkEntry* entry = head_.exchange(nullptr);
    while (entry != nullptr) {
      LinkEntry* next = entry->next;
      delete entry;
      entry = next;
    }
  }

  LinkEntry* Find(uint32_t id) const {
    for (LinkEntry* entry = head_.load(std::memory_order_acquire); entry != nullptr; entry = entry->next) {
      if (entry->id == id) return entry;
    }
    return nullptr;
  }

  LinkEntry* FindOrAdd(uint32_t id) {
    if (LinkEntry* entry = Find(id)) return entry;
    // Adding is serialised, so two threads identifying one logger cannot both add it.
    std::lock_guard<std::mutex> lock(addMutex_);
    if (LinkEntry* entry = Find(id)) return entry;
    auto* entry = new (std::nothrow) LinkEntry(id);
    if (entry == nullptr) return nullptr;
    // Relaxed is enough: the head is only moved here under addMutex_, or by the destructor.
    entry->next = head_.load(std::memory_order_relaxed);
    // next must be set before this store, because a reader may follow it at once.
    head_.store(entry, std::memory_order_release);
    return entry;
  }

 private:
  std::atomic<LinkEntry*> head_{nullptr};
  std::mutex addMutex_;
};

LinkTable g_table;

}  // namespace

LinkEntry* FindEntry(uint32_t id) { return g_table.Find(id); }
LinkEntry* FindOrAddEntry(uint32_t id) { return g_table.FindOrAdd(id); }

}  // namespace aq50::link
