#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/coroutine_compat.h"
#include "platform/core/handle.h"

namespace platform {

class Time;

/// How a suspended routine waits.
enum class WaitKind { NextFrame, GameSeconds, RealSeconds, Until };

/// A timed routine: a C++20 coroutine owned by a component and started with
/// Component::StartRoutine. Inside, `co_await WaitSeconds{s}` waits in game time (scaled by the
/// time scale), `co_await WaitRealSeconds{s}` in real time, `co_await NextFrame{}` for the next
/// frame, `co_await WaitUntil{pred}` until a condition holds. Routines resume in the frame's
/// routines phase, after the per-frame updates, and every wait lasts at least into the next
/// frame (a wait of 0 seconds resumes in the next frame's routines phase).
class Routine {
public:
    /// Coroutine promise: keeps the current wait request.
    struct promise_type {
        WaitKind kind = WaitKind::NextFrame;
        float seconds = 0.0f;
        std::function<bool()> until;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
        /// Coroutine frames come from the engine's block allocator: routines start and end
        /// all through play.
        static void* operator new(std::size_t bytes) {
            return BlockAllocator::Instance().Allocate(bytes);
        }
        static void operator delete(void* p, std::size_t bytes) noexcept {
            BlockAllocator::Instance().Free(p, bytes);
        }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    /// Gives the coroutine frame to the scheduler.
    HandleType Release() {
        HandleType h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(HandleType h) : handle_(h) {}
    HandleType handle_;
};

/// Waits a number of seconds of game time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const noexcept {
        h.promise().kind = WaitKind::GameSeconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

/// Waits a number of seconds of real time, unaffected by the time scale.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const noexcept {
        h.promise().kind = WaitKind::RealSeconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

/// Waits for the next frame's routines phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const noexcept {
        h.promise().kind = WaitKind::NextFrame;
    }
    void await_resume() const noexcept {}
};

/// Waits until a condition holds, checked once per frame.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::HandleType h) {
        h.promise().kind = WaitKind::Until;
        h.promise().until = std::move(condition);
    }
    void await_resume() const noexcept {}
};

/// Runs the timed routines of every component. A routine ends when it returns, when it is
/// stopped, when its owner is destroyed or when the owner's object is deactivated.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(&time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts a routine for `owner`, running it at once up to its first wait; on an owner that
    /// is inactive or being destroyed the routine does not run at all.
    RoutineId Start(Component& owner, Routine routine);
    /// Stops one routine.
    void Stop(RoutineId id);
    /// Stops every routine of `owner`.
    void StopAll(const Component& owner);
    /// True while the routine has not ended.
    bool IsRunning(RoutineId id) const;
    /// Number of routines still running.
    std::size_t runningCount() const;
    /// Engine phase: resumes every routine whose wait is over.
    void Tick();

private:
    struct Entry {
        Handle<Component> owner;
        const Component* ownerKey = nullptr;
        Routine::HandleType handle;
        RoutineId id;
        double wakeGame = 0.0;
        double wakeReal = 0.0;
        long long wakeFrame = 0;
        bool dead = false;
    };
    void Arm(Entry& e);
    bool Due(const Entry& e) const;
    void Compact();

    const Time* time_;
    BlockVector<Entry> entries_;  // grows in blocks: routines start all through play
    unsigned long long nextId_ = 1;
    int ticking_ = 0;
};

/// Delayed calls by name, in game time: each fires once when due, in order of due time, unless
/// cancelled or its owner destroyed.
class TimerQueue {
public:
    explicit TimerQueue(const Time& time) : time_(&time) {}

    /// Schedules `fn` after `seconds` of game time for `owner` under `name` (owner may be null).
    void Add(Component* owner, std::string_view name, float seconds, std::function<void()> fn);
    /// Cancels every pending call of `owner` with `name`.
    void Cancel(const Component* owner, std::string_view name);
    /// Cancels every pending call of `owner`.
    void CancelAll(const Component* owner);
    /// True while `owner` has a pending call named `name`.
    bool IsPending(const Component* owner, std::string_view name) const;
    /// Engine phase: fires every call that is due and was scheduled before this phase began.
    void Tick();
    /// Number of pending calls.
    std::size_t pendingCount() const { return entries_.size(); }

private:
    struct Entry {
        Handle<Component> owner;
        const Component* ownerKey = nullptr;
        bool hasOwner = false;
        std::string name;
        double due = 0.0;
        unsigned long long seq = 0;
        std::function<void()> fn;
    };
    const Time* time_;
    BlockVector<Entry> entries_;  // sorted by (due, seq); grows in blocks
    unsigned long long nextSeq_ = 1;
};

}  // namespace platform
