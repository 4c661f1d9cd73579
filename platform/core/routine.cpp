/*
 * Runs suspended coroutines and delayed callbacks when the frame ticks them. A routine still
 * unfinished after its first stretch is stored with its wake times, which a tick tests before
 * resuming it and setting new ones. Stopping a routine marks its entry, and a later compaction
 * destroys the coroutine. Delayed calls stay sorted by due time, so a tick scans from the front
 * and ends at the first one not yet due.
 */
#include "platform/core/routine.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace platform {

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        if (e.handle) e.handle.destroy();
    }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::HandleType h = routine.Release();
    RoutineId id{nextId_++};
    if (!h) return id;
    // Like a deactivated object's routines, one started on an inactive owner does not run.
    if (!owner.Object().activeInHierarchy() || owner.IsDestroying()) {
        h.destroy();
        return id;
    }
    // A routine runs at once up to its first wait, as the caller expects its first lines done.
    ++ticking_;
    // While the count is raised, a Stop from inside the routine only marks entries, so no
    // coroutine is destroyed while it runs.
    h.resume();
    --ticking_;
    if (h.done() || !owner.Object().activeInHierarchy() || owner.IsDestroying()) {
        h.destroy();
        return id;
    }
    Entry e;
    e.owner = Handle<Component>(&owner);
    e.ownerKey = &owner;
    e.handle = h;
    e.id = id;
    Arm(e);
    entries_.push_back(std::move(e));
    return id;
}

void RoutineScheduler::Arm(Entry& e) {
    const auto& p = e.handle.promise();
    // Both clocks are set whatever the wait, and Due reads the one that fits. A 0.5 second
    // game-time wait armed at 2.0 in frame 10 wakes at 2.5, in frame 11 or later.
    e.wakeGame = time_->timeAsDouble() + p.seconds;
    e.wakeReal = time_->realtimeAsDouble() + p.seconds;
    e.wakeFrame = time_->frameCount() + 1;
}

bool RoutineScheduler::Due(const Entry& e) const {
    constexpr double kEps = 1e-7;
    const auto& p = e.handle.promise();
    // Every wait lasts into a later frame, so a routine never runs twice in one frame.
    if (time_->frameCount() < e.wakeFrame) return false;
    switch (p.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            // The tolerance absorbs rounding: a wake time of 2.5 counts as reached at 2.49999995.
            return time_->timeAsDouble() + kEps >= e.wakeGame;
        case WaitKind::RealSeconds:
            return time_->realtimeAsDouble() + kEps >= e.wakeReal;
        case WaitKind::Until:
            return p.until && p.until();
    }
    return false;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& e : entries_) {
        if (e.id.value == id.value) e.dead = true;
    }
    if (!ticking_) Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (Entry& e : entries_) {
        // Compared by address, because the handle reads as empty once the owner is marked dead.
        if (e.ownerKey == &owner) e.dead = true;
    }
    if (!ticking_) Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.id.value == id.value && !e.dead && e.owner;
    });
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead && e.owner; }));
}

void RoutineScheduler::Tick() {
    ++ticking_;
    // Routines started during this pass sit at index n or beyond and wait for the next tick.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        Component* owner = entries_[i].owner.Get();
        if (!owner || !owner->Object().activeInHierarchy() || owner->IsDestroying()) {
            entries_[i].dead = true;
            continue;
        }
        if (!Due(entries_[i])) continue;
        Routine::HandleType h = entries_[i].handle;
        h.resume();  // may start routines: entries_ can grow, so index again below
        if (h.done()) {
            entries_[i].dead = true;
        } else {
            Arm(entries_[i]);
        }
    }
    --ticking_;
    Compact();
}

void RoutineScheduler::Compact() {
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
        if (!e.dead && e.owner) return false;
        // Erasing an entry does not free its coroutine, so it is destroyed here first.
        if (e.handle) e.handle.destroy();
        e.handle = {};
        return true;
    });
    entries_.erase(it, entries_.end());
}

void TimerQueue::Add(Component* owner, std::string_view name, float seconds,
                     std::function<void()> fn) {
    Entry e;
    // Tells a call made without an owner, which may fire, from one whose owner died, since both
    // handles read as empty.
    e.hasOwner = owner != nullptr;
    e.owner = Handle<Component>(owner);
    e.ownerKey = owner;
    e.name = std::string(name);
    e.due = time_->timeAsDouble() + std::max(0.0f, seconds);
    e.seq = nextSeq_++;
    e.fn = std::move(fn);
    // Goes after entries with the same due time, so equal times fire in the order added.
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), e,
                                [](const Entry& a, const Entry& b) { return a.due < b.due; });
    entries_.insert(pos, std::move(e));
}

void TimerQueue::Cancel(const Component* owner, std::string_view name) {
    std::erase_if(entries_, [&](const Entry& e) { return e.ownerKey == owner && e.name == name; });
}

void TimerQueue::CancelAll(const Component* owner) {
    std::erase_if(entries_, [&](const Entry& e) { return e.ownerKey == owner; });
}

bool TimerQueue::IsPending(const Component* owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.ownerKey == owner && e.name == name && (!e.hasOwner || e.owner);
    });
}

void TimerQueue::Tick() {
    constexpr double kEps = 1e-7;
    // Calls added by a fired call get this number or higher and are passed over; otherwise a
    // zero-delay call that adds itself again would loop forever.
    const unsigned long long limit = nextSeq_;
    const double now = time_->timeAsDouble() + kEps;
    for (std::size_t i = 0; i < entries_.size();) {
        Entry& e = entries_[i];
        if (e.due > now) break;
        if (e.seq >= limit) {
            ++i;
            continue;
        }
        Entry fired = std::move(e);
        // Removed before it runs, so the callback may add or cancel entries, even under its own
        // name.
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        if (fired.hasOwner && (!fired.owner || fired.owner->IsDestroying())) continue;
        fired.fn();  // may add or cancel entries; restart the scan from the front
        i = 0;
    }
}

}  // namespace platform
