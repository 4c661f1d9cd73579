/*
 * Hands out slots for handle targets, taking freed ones from a linked list first and otherwise the
 * next unused number. One mutex guards the list and the counter, while a reader of a generation
 * takes no lock and relies on the atomics.
 */
#include "platform/core/handle.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_lifeMutex;
std::uint32_t g_firstFree = 0;  // 0: none (slot 0 is never handed out)
std::uint32_t g_nextUnused = 1;

}  // namespace

std::atomic<LifeTable::Slot*> LifeTable::chunks_[LifeTable::kMaxChunks];

std::uint32_t LifeTable::Acquire() {
    std::lock_guard lock(g_lifeMutex);
    if (g_firstFree != 0) {
        const std::uint32_t slot = g_firstFree;
        g_firstFree = Chunk(slot)[slot % kPerChunk].nextFree;
        return slot;
    }
    const std::uint32_t slot = g_nextUnused++;
    // Slot 5000 falls in chunk 2 at index 904.
    const std::uint32_t chunk = slot / kPerChunk;
    if (chunk >= kMaxChunks) throw std::bad_alloc();
    if (!chunks_[chunk].load(std::memory_order_relaxed)) {
        // Slots live as long as the program: a handle may read one at any time.
        void* memory = BlockAllocator::Instance().Allocate(sizeof(Slot) * kPerChunk);
        Slot* slots = static_cast<Slot*>(memory);
        for (std::uint32_t i = 0; i < kPerChunk; ++i) new (&slots[i]) Slot();
        // Published only after its slots are constructed, so a lock-free reader that finds the
        // chunk sees valid slots.
        chunks_[chunk].store(slots, std::memory_order_release);
    }
    return slot;
}

void LifeTable::Release(std::uint32_t slot) {
    std::lock_guard lock(g_lifeMutex);
    Slot& s = Chunk(slot)[slot % kPerChunk];
    s.generation.fetch_add(1, std::memory_order_release);
    s.nextFree = g_firstFree;
    g_firstFree = slot;
}

}  // namespace platform
