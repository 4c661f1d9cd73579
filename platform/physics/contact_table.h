#pragma once

// Internal to the physics world: which collider pairs touch, kept up to date from the pairs
// that changed in a step, and the reports those changes make.

#include <LinearMath/btHashMap.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace platform::physics_detail {

/// Key of a pair of collider slots, the smaller slot in the high half: ordering keys orders
/// pairs by their colliders' registration slots.
inline std::uint64_t PairKey(int a, int b) {
    const auto lo = static_cast<std::uint32_t>(a < b ? a : b);
    const auto hi = static_cast<std::uint32_t>(a < b ? b : a);
    return (std::uint64_t(lo) << 32) | hi;
}

/// The two slots of a pair key (smaller first).
inline void SplitPairKey(std::uint64_t key, int& a, int& b) {
    a = static_cast<int>(key >> 32);
    b = static_cast<int>(key & 0xffffffffu);
}

/// A 64-bit key for Bullet's hash map.
struct HashKey64 {
    std::uint64_t value = 0;
    /// Hash of the key (for btHashMap).
    unsigned int getHash() const {
        std::uint64_t h = value * 0x9E3779B97F4A7C15ull;
        return static_cast<unsigned int>(h >> 32);
    }
    /// Key equality (for btHashMap).
    bool equals(const HashKey64& other) const { return value == other.value; }
};

/// A short list of pair keys: what one pair of Bullet objects touches. Up to four keys live
/// inline, so the many pairs that touch one or two things never allocate.
class KeyList {
public:
    /// First key.
    const std::uint64_t* begin() const { return size_ <= kInline ? small_.data() : big_.data(); }
    /// Past the last key.
    const std::uint64_t* end() const { return begin() + size_; }
    /// True when the list holds `key`.
    bool Contains(std::uint64_t key) const { return std::find(begin(), end(), key) != end(); }
    /// Replaces the contents with `keys`.
    void Assign(const std::vector<std::uint64_t>& keys) {
        size_ = keys.size();
        if (size_ <= kInline) {
            std::copy(keys.begin(), keys.end(), small_.begin());
        } else {
            big_.assign(keys.begin(), keys.end());
        }
    }
    /// Empties the list.
    void Clear() { size_ = 0; }

private:
    static constexpr std::size_t kInline = 4;
    std::array<std::uint64_t, kInline> small_{};
    std::vector<std::uint64_t> big_;
    std::size_t size_ = 0;
};

/// Kind of a contact report.
enum class EventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

/// One report of a step: a pair and what happened to it.
struct PairEvent {
    std::uint64_t key;
    EventKind kind;
    bool operator<(const PairEvent& o) const { return key < o.key; }
};

/// The touching pairs and their reports. Each step the world tells it only what changed: pairs
/// found touching (Gain), pairs no longer touching (Lose) and pairs a sweep passed through
/// (AddSwept); Finish turns the net change of each pair into enter and exit reports, adds stay
/// reports for the touching trigger pairs someone listens to, and orders them by pair key.
/// A pair lost and gained again in one step simply stays.
class ContactTable {
public:
    /// Makes an empty table with room for a level's worth of changes per step.
    ContactTable();
    /// Makes room for `pairs` touching pairs and as many changes in one step.
    void Reserve(std::size_t pairs);
    /// Starts a step's bookkeeping.
    void BeginStep();
    /// The pair touches now. `trigger` is kept for a pair that is new.
    void Gain(std::uint64_t key, bool trigger);
    /// The pair no longer touches (through the pair of objects that carried it).
    void Lose(std::uint64_t key);
    /// A sweep passed the pair: a new pair enters now and exits next step unless it touches
    /// then. Pairs already present are left alone.
    void AddSwept(std::uint64_t key, bool trigger);
    /// Pairs entered only by a sweep at the previous step and not found touching since exit.
    void ExpireSwept();
    /// Ends the step: appends this step's reports to `events` in pair order. `wantsStay(key)`
    /// tells whether a touching trigger pair has a listener for stays. Keys that joined and
    /// left the table this step are in joined() and left().
    template <class WantsStay>
    void Finish(std::vector<PairEvent>& events, WantsStay&& wantsStay);

    /// Keys that joined the table in the last finished step.
    const std::vector<std::uint64_t>& joined() const { return joined_; }
    /// Keys that left the table in the last finished step.
    const std::vector<std::uint64_t>& left() const { return left_; }
    /// Number of touching pairs.
    int size() const { return entries_.size(); }
    /// True when the pair is in the table.
    bool Contains(std::uint64_t key) const { return entries_.find(HashKey64{key}) != nullptr; }

private:
    struct Entry {
        bool trigger = false;
        bool sweptOnly = false;   // entered by a sweep, not touching through a pair yet
        bool lost = false;        // lost this step, leaves unless gained again
        std::uint32_t since = 0;  // step it joined
    };
    void Insert(std::uint64_t key, bool trigger, bool swept);

    btHashMap<HashKey64, Entry> entries_;
    std::vector<std::uint64_t> lost_;       // keys marked lost this step
    std::vector<std::uint64_t> swept_;      // keys entered by sweeps this step
    std::vector<std::uint64_t> sweptLast_;  // keys entered by sweeps the step before
    std::vector<std::uint64_t> joined_;
    std::vector<std::uint64_t> left_;
    std::vector<PairEvent> stepEvents_;
    std::uint32_t step_ = 0;
};

template <class WantsStay>
void ContactTable::Finish(std::vector<PairEvent>& events, WantsStay&& wantsStay) {
    left_.clear();
    for (std::uint64_t key : lost_) {
        const Entry* e = entries_.find(HashKey64{key});
        if (!e || !e->lost) continue;  // gained again: it stays
        if (e->trigger) stepEvents_.push_back({key, EventKind::TriggerExit});
        left_.push_back(key);
        entries_.remove(HashKey64{key});
    }
    lost_.clear();
    for (int i = 0; i < entries_.size(); ++i) {
        const Entry& e = *entries_.getAtIndex(i);
        if (!e.trigger || e.since == step_) continue;
        const std::uint64_t key = entries_.getKeyAtIndex(i).value;
        if (wantsStay(key)) stepEvents_.push_back({key, EventKind::TriggerStay});
    }
    std::sort(stepEvents_.begin(), stepEvents_.end());
    events.insert(events.end(), stepEvents_.begin(), stepEvents_.end());
    stepEvents_.clear();
    sweptLast_.swap(swept_);
    swept_.clear();
}

}  // namespace platform::physics_detail
