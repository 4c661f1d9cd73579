#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/block_allocator.h"

namespace platform {

/// Shared flag that says whether an engine-owned thing (object or component) still exists.
struct Liveness {
    bool alive = true;
};

/// Base of everything a weak Handle can point at: owns the liveness flag it shares with handles.
/// Objects, components and their liveness flags live in the engine's BlockAllocator, so the
/// ones made and freed in play reuse memory.
class Tracked {
public:
    Tracked() : life_(std::allocate_shared<Liveness>(BlockStl<Liveness>())) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { life_->alive = false; }

    /// The flag that handles to this thing watch; it turns false when the thing is destroyed.
    const std::shared_ptr<Liveness>& LifeToken() const { return life_; }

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
    static void operator delete(void* p, std::size_t bytes, std::align_val_t align) noexcept {
        ::operator delete(p, bytes, align);
    }

protected:
    /// Marks this thing as gone for every handle, before its memory is released.
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<Liveness> life_;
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
        if (target) life_ = static_cast<const Tracked*>(target)->LifeToken();
    }
    /// Converts a handle of a derived type to one of a base type.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    /// The target, or nullptr when it has been destroyed or never was.
    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// Forgets the target.
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }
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
    std::shared_ptr<Liveness> life_;
    T* ptr_ = nullptr;
};

}  // namespace platform
