#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/core/block_allocator.h"

namespace platform {

/// Which engine-owned things (objects and components) still exist, by slot: every tracked
/// thing holds a slot whose generation changes when the thing dies, and a handle remembers the
/// generation it saw. Slots of dead things are reused. Handles so stay two words with no
/// shared block behind them (a callable that captures one needs no memory of its own), and
/// reading one never touches its target's memory. A documented engine singleton; acquiring and
/// releasing slots is safe from any thread.
class LifeTable {
public:
    /// A free slot for a new thing, alive at its current generation.
    static std::uint32_t Acquire();
    /// Ends the slot's current generation (its thing is gone) and makes the slot reusable.
    static void Release(std::uint32_t slot);
    /// The slot's current generation.
    static std::uint32_t Generation(std::uint32_t slot) {
        return Chunk(slot)[slot % kPerChunk].generation.load(std::memory_order_acquire);
    }

private:
    struct Slot {
        std::atomic<std::uint32_t> generation{0};
        std::uint32_t nextFree = 0;
    };
    static constexpr std::uint32_t kPerChunk = 2048;
    static constexpr std::uint32_t kMaxChunks = 1u << 15;  // 64 million things at once
    static Slot* Chunk(std::uint32_t slot) {
        return chunks_[slot / kPerChunk].load(std::memory_order_acquire);
    }
    static std::atomic<Slot*> chunks_[kMaxChunks];
};

/// Base of everything a weak Handle can point at: holds its slot in the LifeTable. Objects and
/// components live in the engine's BlockAllocator, so the ones made and freed in play reuse
/// memory.
class Tracked {
public:
    Tracked() : slot_(LifeTable::Acquire()) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { MarkDead(); }

    /// False once the thing was marked dead (its handles read as empty).
    bool IsAlive() const { return alive_; }
    /// The thing's slot in the LifeTable (for handles).
    std::uint32_t lifeSlot() const { return slot_; }

    /// Memory for a tracked thing, from the block allocator (the size is the dynamic type's).
    static void* operator new(std::size_t bytes) {
        return BlockAllocator::Instance().Allocate(bytes);
    }
    static void operator delete(void* p, std::size_t bytes) noexcept {
        BlockAllocator::Instance().Free(p, bytes);
    }
    /// Over-aligned types are rare; they take the system's aligned allocation.
    static void* operator new(std::size_t bytes, std::align_val_t align) {
        return ::operator new(bytes, align);
    }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);  // the unsized form: compilers without sized frees have it
    }

protected:
    /// Marks this thing as gone for every handle, before its memory is released.
    void MarkDead() {
        if (!alive_) return;
        alive_ = false;
        LifeTable::Release(slot_);
    }

private:
    std::uint32_t slot_;
    bool alive_ = true;
};

/// Weak reference to an object or component: reads as empty once its target is destroyed.
/// Destruction in the engine is deferred to the end of the frame, so a handle stays valid
/// through the frame in which Destroy was called.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    /// Makes a handle to a live target (or an empty handle for nullptr).
    Handle(T* target) : ptr_(target) {
        if (!target) return;
        const Tracked* t = static_cast<const Tracked*>(target);
        if (!t->IsAlive()) {
            ptr_ = nullptr;
            return;
        }
        slot_ = t->lifeSlot();
        generation_ = LifeTable::Generation(slot_);
    }
    /// Converts a handle of a derived type to one of a base type.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other)
        : ptr_(other.ptr_), slot_(other.slot_), generation_(other.generation_) {}

    /// The target, or nullptr when it has been destroyed or never was.
    T* Get() const {
        return (ptr_ && LifeTable::Generation(slot_) == generation_) ? ptr_ : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// Forgets the target.
    void Reset() { *this = Handle(); }
    /// True when both name the same target (two empty handles are equal too).
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

    /// Tries a checked downcast to another component or object type.
    template <class U>
    Handle<U> As() const {
        Handle<U> h;
        if (U* p = dynamic_cast<U*>(Get())) h = Handle<U>(p);
        return h;
    }

private:
    template <class U>
    friend class Handle;
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace platform
