#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/pool/stable_vector.h"

namespace platform {

/// Many short lists of T that share one pool of fixed-size chunks: a list is a chain of
/// chunks of PerChunk elements, and a cleared list gives its chunks back for the next list.
/// Once the pool has as many chunks as the busiest moment needed, filling lists allocates
/// nothing; the pool grows ChunksPerBlock chunks at a time.
template <class T, std::size_t PerChunk, std::size_t ChunksPerBlock = 32>
class ChunkLists {
public:
    /// One list: where its chain starts and ends and how many elements it holds.
    struct List {
        std::uint32_t first = kNone;
        std::uint32_t last = kNone;
        std::uint32_t size = 0;
    };

    /// Makes chunks until `chunks` of them exist.
    void Reserve(std::size_t chunks) {
        chunks_.Reserve(chunks);
        while (chunks_.size() < chunks) Release(NewChunk());
    }

    /// Adds `value` at the end of `list`.
    void Push(List& list, T value) {
        const std::size_t slot = list.size % PerChunk;
        if (slot == 0) {
            const std::uint32_t chunk = Take();
            if (list.first == kNone) {
                list.first = chunk;
            } else {
                chunks_[list.last].next = chunk;
            }
            list.last = chunk;
        }
        chunks_[list.last].items[slot] = std::move(value);
        ++list.size;
    }

    /// The element at `index` of `list` (index < list.size).
    T& At(const List& list, std::size_t index) {
        return chunks_[ChunkOf(list, index)].items[index % PerChunk];
    }
    const T& At(const List& list, std::size_t index) const {
        return chunks_[ChunkOf(list, index)].items[index % PerChunk];
    }

    /// Empties `list`: its elements are reset to T{} and its chunks go back to the pool.
    void Clear(List& list) {
        std::uint32_t chunk = list.first;
        std::size_t left = list.size;
        while (chunk != kNone) {
            const std::uint32_t next = chunks_[chunk].next;
            for (std::size_t i = 0; i < PerChunk && left > 0; ++i, --left) {
                chunks_[chunk].items[i] = T{};
            }
            Release(chunk);
            chunk = next;
        }
        list = List{};
    }

    /// Number of chunks made so far.
    std::size_t chunkCount() const { return chunks_.size(); }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    struct Chunk {
        std::array<T, PerChunk> items{};
        std::uint32_t next = kNone;
    };

    std::uint32_t ChunkOf(const List& list, std::size_t index) const {
        std::uint32_t chunk = list.first;
        for (std::size_t skip = index / PerChunk; skip > 0; --skip) chunk = chunks_[chunk].next;
        return chunk;
    }
    std::uint32_t NewChunk() {
        const auto index = static_cast<std::uint32_t>(chunks_.size());
        chunks_.Extend();
        return index;
    }
    // Free chunks are chained through their own `next`, so freeing needs no list of its own.
    void Release(std::uint32_t chunk) {
        chunks_[chunk].next = free_;
        free_ = chunk;
    }
    std::uint32_t Take() {
        if (free_ == kNone) return NewChunk();
        const std::uint32_t chunk = free_;
        free_ = chunks_[chunk].next;
        chunks_[chunk].next = kNone;
        return chunk;
    }

    StableVector<Chunk, ChunksPerBlock> chunks_;
    std::uint32_t free_ = kNone;
};

}  // namespace platform
