#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::tween {

/// Bytes a tween callback keeps in place without touching the heap: a weak Handle and three
/// pointers, or two Handles, which covers the captures of every callback the game gives.
inline constexpr std::size_t kInlineCallableBytes = 48;

template <class Signature, std::size_t Capacity = kInlineCallableBytes>
class InlineFunction;

namespace inline_function_detail {

template <class T>
struct IsNullable : std::bool_constant<std::is_pointer_v<T> || std::is_member_pointer_v<T>> {};
template <class S>
struct IsNullable<std::function<S>> : std::true_type {};
template <class S, std::size_t N>
struct IsNullable<InlineFunction<S, N>> : std::true_type {};

}  // namespace inline_function_detail

/// A move-only callable like std::function, that keeps callables of up to Capacity bytes in
/// its own storage, so a tween made every physics step with a callback capturing a Handle costs
/// no heap allocation. Larger callables still work: they go to the heap. An empty std::function,
/// a null function pointer or an empty InlineFunction given to it leaves it empty.
template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    /// An empty function (false in a test; calling it is an error).
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    /// Wraps any callable that takes Args and returns something convertible to R.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        if constexpr (inline_function_detail::IsNullable<D>::value) {
            if (!f) return;
        }
        if constexpr (FitsInline<D>()) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &kInlineOps<D>;
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
            ops_ = &kHeapOps<D>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    /// Calls the wrapped callable (which may change its own state, as with std::function).
    R operator()(Args... args) const {
        return ops_->invoke(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }
    /// True when a callable is held.
    explicit operator bool() const noexcept { return ops_ != nullptr; }
    /// True when the callable sits in the function's own storage (false when empty).
    bool StoredInline() const noexcept { return ops_ && ops_->isInline; }
    /// Drops the callable.
    void Reset() noexcept {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* to, void* from) noexcept;
        void (*destroy)(void*) noexcept;
        bool isInline;
    };

    template <class D>
    static constexpr bool FitsInline() {
        return sizeof(D) <= Capacity && alignof(D) <= alignof(void*) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    template <class D>
    static constexpr Ops kInlineOps{
        [](void* s, Args&&... args) -> R {
            return static_cast<R>(std::invoke(*static_cast<D*>(s), std::forward<Args>(args)...));
        },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* s) noexcept { static_cast<D*>(s)->~D(); },
        true,
    };

    template <class D>
    static constexpr Ops kHeapOps{
        [](void* s, Args&&... args) -> R {
            return static_cast<R>(std::invoke(**static_cast<D**>(s), std::forward<Args>(args)...));
        },
        [](void* to, void* from) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* s) noexcept { delete *static_cast<D**>(s); },
        false,
    };

    void TakeFrom(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(storage_, other.storage_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    static_assert(Capacity >= sizeof(void*), "the storage must at least hold a pointer");
    alignas(void*) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace platform::tween
