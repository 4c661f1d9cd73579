#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace platform {

/// The engine's allocator of small blocks: scene objects, components, their handle blocks and
/// containers, and the physics library's own memory come from it, so objects made and freed in
/// play reuse memory instead of going to the system allocator every time.
///
/// A request is rounded up to one of a few dozen size classes (16 bytes up to kMaxBlock, four
/// classes per power of two). Each class carves blocks out of chunks taken from the system
/// (64 KiB, or one block and a header for the largest classes) and keeps the freed ones on a
/// free list; chunks are never given back while the program runs. Larger requests go to the
/// system allocator directly. Blocks are aligned to 16
/// bytes. Every call is safe from any thread (one lock).
///
/// Warm-up: Warm fills a class ahead of need, and WarmToPeak, called by the engine while a
/// scene loads, tops every class up to the most blocks it ever had in use at once plus a
/// margin, so a level's play takes its blocks from the free lists instead of the system.
/// Reached through Instance(), the documented process singleton; it is never destroyed, so
/// blocks freed during static destruction are still taken back.
class BlockAllocator {
public:
    /// Largest request served from a size class; larger ones go to the system.
    static constexpr std::size_t kMaxBlock = 256 * 1024;
    /// Alignment of every block.
    static constexpr std::size_t kAlignment = 16;
    /// Alignment of every chunk, and the size of all but the largest classes' chunks.
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    /// The process's allocator.
    static BlockAllocator& Instance();

    /// A block of at least `bytes`; throws std::bad_alloc when the system has no memory.
    void* Allocate(std::size_t bytes);
    /// Gives back a block from Allocate(bytes) with the same `bytes`.
    void Free(void* p, std::size_t bytes) noexcept;
    /// Gives back a block of unknown size: one of ours goes to its class, any other pointer to
    /// the system allocator (so memory taken before this allocator was in use can come back
    /// here too). Null is ignored.
    void Free(void* p) noexcept;

    /// Makes sure at least `count` blocks for requests of `bytes` are free.
    void Warm(std::size_t bytes, std::size_t count);
    /// Tops every class in use so far up so that it holds as many blocks as its peak use plus
    /// `marginPercent` percent of that peak, and at least `minimumFreeBytes` of free blocks.
    void WarmToPeak(unsigned marginPercent = 25, std::size_t minimumFreeBytes = 16 * 1024);

    /// Rounded size served for a request of `bytes` (0 when it goes to the system).
    static std::size_t BlockSize(std::size_t bytes);

    /// What the allocator holds, for tests and benchmarks.
    struct Stats {
        std::size_t chunks = 0;            // chunks taken from the system so far
        std::size_t blocksInUse = 0;       // blocks handed out and not given back
        std::size_t largeAllocations = 0;  // requests that went to the system
    };
    Stats stats() const;
    /// Free blocks waiting in the class that serves `bytes` (0 for system-served sizes).
    std::size_t FreeCount(std::size_t bytes) const;

    BlockAllocator(const BlockAllocator&) = delete;
    BlockAllocator& operator=(const BlockAllocator&) = delete;

private:
    BlockAllocator();

    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        std::size_t blockBytes = 0;
        std::size_t chunkBytes = 0;
        FreeBlock* free = nullptr;
        std::size_t freeCount = 0;
        std::size_t inUse = 0;
        std::size_t peakInUse = 0;
    };
    static constexpr std::size_t kClassCount = 52;

    static std::size_t ClassIndex(std::size_t bytes);
    void AddChunk(std::size_t classIndex);
    void WarmClass(std::size_t classIndex, std::size_t freeWanted);
    std::size_t OwnerClass(const void* p) const;

    mutable std::mutex mutex_;
    std::array<SizeClass, kClassCount> classes_{};
    std::vector<std::uintptr_t> chunkBases_;  // sorted, for Free of unknown size
    std::size_t largeAllocations_ = 0;
};

/// Standard allocator over the block allocator, for containers that belong to engine objects.
template <class T>
struct BlockStl {
    using value_type = T;
    BlockStl() noexcept = default;
    template <class U>
    BlockStl(const BlockStl<U>&) noexcept {}
    T* allocate(std::size_t n) {
        return static_cast<T*>(BlockAllocator::Instance().Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        BlockAllocator::Instance().Free(p, n * sizeof(T));
    }
    template <class U>
    friend bool operator==(const BlockStl&, const BlockStl<U>&) noexcept {
        return true;
    }
};

/// A vector whose storage comes from the block allocator.
template <class T>
using BlockVector = std::vector<T, BlockStl<T>>;

}  // namespace platform
