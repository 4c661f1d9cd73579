#include "platform/core/block_allocator.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/core/address_sanitizer.h"

namespace platform {

namespace {

// Class sizes: every 16 bytes up to 128, then four steps per power of two up to kMaxBlock.
constexpr std::size_t kSmallStep = 16;

constexpr std::size_t ClassBytes(std::size_t index) {
    if (index < 8) return (index + 1) * kSmallStep;
    const std::size_t group = (index - 8) / 4;  // 128 << group .. 128 << (group + 1)
    const std::size_t step = (index - 8) % 4 + 1;
    const std::size_t base = std::size_t{128} << group;
    return base + step * (base / 4);
}

// Each chunk starts with the index of the class it serves, so a block of unknown size finds
// its class from its address.
struct alignas(BlockAllocator::kAlignment) ChunkHeader {
    std::size_t classIndex;  // blocks start after the header, aligned on 32- and 64-bit alike
};
static_assert(sizeof(ChunkHeader) % BlockAllocator::kAlignment == 0);

}  // namespace

BlockAllocator::BlockAllocator() {
    for (std::size_t i = 0; i < kClassCount; ++i) {
        SizeClass& c = classes_[i];
        c.blockBytes = ClassBytes(i);
        // A chunk of a large class holds one block, which starts in the chunk's first 64 KiB,
        // so its address still finds the chunk.
        const std::size_t need = c.blockBytes + sizeof(ChunkHeader);
        c.chunkBytes = (need + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
    }
    static_assert(ClassBytes(kClassCount - 1) == kMaxBlock);
    chunkBases_.reserve(1024);
}

BlockAllocator& BlockAllocator::Instance() {
    // Never destroyed: objects freed while static storage goes away still find it.
    static BlockAllocator* const instance = new BlockAllocator();
    return *instance;
}

std::size_t BlockAllocator::ClassIndex(std::size_t bytes) {
    if (bytes <= 128) return bytes == 0 ? 0 : (bytes - 1) / kSmallStep;
    // The power-of-two group: 129-256 bytes are group 0, 257-512 group 1, and so on.
    const auto group = static_cast<std::size_t>(std::bit_width((bytes - 1) >> 8));
    const std::size_t base = std::size_t{128} << group;
    const std::size_t step = (bytes - base + base / 4 - 1) / (base / 4);  // 1..4
    return 8 + group * 4 + step - 1;
}

std::size_t BlockAllocator::BlockSize(std::size_t bytes) {
    return bytes > kMaxBlock ? 0 : ClassBytes(ClassIndex(bytes));
}

void BlockAllocator::AddChunk(std::size_t classIndex) {
    SizeClass& c = classes_[classIndex];
    void* raw = std::aligned_alloc(kChunkBytes, c.chunkBytes);
    if (!raw) throw std::bad_alloc();
    static_cast<ChunkHeader*>(raw)->classIndex = classIndex;
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    chunkBases_.insert(std::upper_bound(chunkBases_.begin(), chunkBases_.end(), base), base);
    auto* bytes = static_cast<unsigned char*>(raw);
    // Linked back to front, so blocks are handed out in address order.
    const std::size_t count = (c.chunkBytes - sizeof(ChunkHeader)) / c.blockBytes;
    for (std::size_t i = count; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(bytes + sizeof(ChunkHeader) + i * c.blockBytes);
        b->next = c.free;
        c.free = b;
        PoisonMemory(b, c.blockBytes);
    }
    c.freeCount += count;
}

void* BlockAllocator::Allocate(std::size_t bytes) {
    if (bytes > kMaxBlock) {
        {
            std::lock_guard lock(mutex_);
            ++largeAllocations_;
        }
        if (void* p = std::malloc(bytes)) return p;
        throw std::bad_alloc();
    }
    const std::size_t index = ClassIndex(bytes);
    std::lock_guard lock(mutex_);
    SizeClass& c = classes_[index];
    if (!c.free) AddChunk(index);
    FreeBlock* b = c.free;
    UnpoisonMemory(b, sizeof(FreeBlock));
    c.free = b->next;
    // Under the address sanitizer only the bytes asked for may be touched.
    PoisonMemory(b, c.blockBytes);
    UnpoisonMemory(b, std::max<std::size_t>(bytes, 1));
    --c.freeCount;
    c.peakInUse = std::max(c.peakInUse, ++c.inUse);
    return b;
}

void BlockAllocator::Free(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes > kMaxBlock) {
        std::free(p);
        return;
    }
    const std::size_t index = ClassIndex(bytes);
    std::lock_guard lock(mutex_);
    SizeClass& c = classes_[index];
    UnpoisonMemory(p, sizeof(FreeBlock));
    auto* b = static_cast<FreeBlock*>(p);
    b->next = c.free;
    c.free = b;
    PoisonMemory(b, c.blockBytes);  // a use after free shows under the address sanitizer
    ++c.freeCount;
    --c.inUse;
}

std::size_t BlockAllocator::OwnerClass(const void* p) const {
    const auto base = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kChunkBytes} - 1);
    if (!std::binary_search(chunkBases_.begin(), chunkBases_.end(), base)) return kClassCount;
    return reinterpret_cast<const ChunkHeader*>(base)->classIndex;
}

void BlockAllocator::Free(void* p) noexcept {
    if (!p) return;
    std::size_t index;
    {
        std::lock_guard lock(mutex_);
        index = OwnerClass(p);
    }
    if (index == kClassCount) {
        std::free(p);
        return;
    }
    Free(p, classes_[index].blockBytes);
}

void BlockAllocator::WarmClass(std::size_t classIndex, std::size_t freeWanted) {
    while (classes_[classIndex].freeCount < freeWanted) AddChunk(classIndex);
}

void BlockAllocator::Warm(std::size_t bytes, std::size_t count) {
    if (bytes > kMaxBlock) return;
    std::lock_guard lock(mutex_);
    WarmClass(ClassIndex(bytes), count);
}

void BlockAllocator::WarmToPeak(unsigned marginPercent, std::size_t minimumFreeBytes) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < kClassCount; ++i) {
        const SizeClass& c = classes_[i];
        if (c.peakInUse == 0) continue;  // a size nobody asks for costs nothing
        const std::size_t want = c.peakInUse + c.peakInUse * marginPercent / 100;
        const std::size_t freeWanted =
            std::max(want > c.inUse ? want - c.inUse : 0, minimumFreeBytes / c.blockBytes);
        WarmClass(i, freeWanted);
    }
}

BlockAllocator::Stats BlockAllocator::stats() const {
    std::lock_guard lock(mutex_);
    Stats s;
    s.chunks = chunkBases_.size();
    for (const SizeClass& c : classes_) s.blocksInUse += c.inUse;
    s.largeAllocations = largeAllocations_;
    return s;
}

std::size_t BlockAllocator::FreeCount(std::size_t bytes) const {
    if (bytes > kMaxBlock) return 0;
    std::lock_guard lock(mutex_);
    return classes_[ClassIndex(bytes)].freeCount;
}

}  // namespace platform
