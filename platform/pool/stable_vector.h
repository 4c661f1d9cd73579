#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

/// A growable array whose elements never move: it grows by whole blocks of BlockSize
/// default-made elements, so a reference to an element stays valid while more are added (a
/// tween callback may start tweens while the tween system is stepping one of its records).
/// Growing costs one allocation per block; Reserve makes the blocks up front.
template <class T, std::size_t BlockSize = 64>
class StableVector {
public:
    static_assert(BlockSize > 0, "a block holds at least one element");

    /// The element at `index` (index < size()).
    T& operator[](std::size_t index) { return blocks_[index / BlockSize][index % BlockSize]; }
    const T& operator[](std::size_t index) const {
        return blocks_[index / BlockSize][index % BlockSize];
    }
    /// Number of elements handed out by Extend.
    std::size_t size() const { return size_; }
    /// Number of elements the blocks made so far hold.
    std::size_t capacity() const { return blocks_.size() * BlockSize; }

    /// Makes blocks until `count` elements fit, so extending up to there allocates nothing.
    void Reserve(std::size_t count) {
        const std::size_t blocks = (count + BlockSize - 1) / BlockSize;
        if (blocks <= blocks_.size()) return;
        blocks_.reserve(blocks);
        while (blocks_.size() < blocks) blocks_.push_back(std::make_unique<T[]>(BlockSize));
    }

    /// Adds one element at the end and returns it: a default-made element, never used before.
    T& Extend() {
        if (size_ == capacity()) Reserve(size_ + 1);
        return (*this)[size_++];
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace platform
