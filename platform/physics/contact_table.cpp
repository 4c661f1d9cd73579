/*
 * Collects pair changes between BeginStep and Finish. Lose only marks an entry and Finish removes
 * it, so a later Gain in the same step cancels the loss without any report of leaving or entering.
 */
#include "platform/physics/contact_table.h"

namespace platform::physics_detail {

ContactTable::ContactTable() {
    for (auto* keys : {&lost_, &swept_, &sweptLast_, &joined_, &left_}) keys->reserve(256);
    stepEvents_.reserve(256);
}

void ContactTable::Reserve(std::size_t pairs) {
    for (auto* keys : {&lost_, &swept_, &sweptLast_, &joined_, &left_}) keys->reserve(pairs);
    stepEvents_.reserve(pairs);
}

void ContactTable::BeginStep() {
    ++step_;
    joined_.clear();
}

void ContactTable::Insert(std::uint64_t key, bool trigger, bool swept) {
    Entry e;
    e.trigger = trigger;
    e.sweptOnly = swept;
    // Finish compares this with step_, so a trigger pair gets no stay report in the step it
    // enters.
    e.since = step_;
    entries_.insert(HashKey64{key}, e);
    joined_.push_back(key);
    stepEvents_.push_back({key, trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter});
}

void ContactTable::Gain(std::uint64_t key, bool trigger) {
    if (Entry* e = entries_.find(HashKey64{key})) {
        e->lost = false;
        e->sweptOnly = false;
        return;
    }
    Insert(key, trigger, false);
}

void ContactTable::Lose(std::uint64_t key) {
    Entry* e = entries_.find(HashKey64{key});
    if (!e || e->lost) return;
    e->lost = true;
    // A pair lost, gained and lost again is listed twice; Finish skips the second, its entry being
    // gone.
    lost_.push_back(key);
}

void ContactTable::AddSwept(std::uint64_t key, bool trigger) {
    if (entries_.find(HashKey64{key})) return;
    Insert(key, trigger, true);
    swept_.push_back(key);
}

void ContactTable::ExpireSwept() {
    for (std::uint64_t key : sweptLast_) {
        const Entry* e = entries_.find(HashKey64{key});
        // A Gain since the sweep cleared sweptOnly, so that pair stays.
        if (e && e->sweptOnly) Lose(key);
    }
    sweptLast_.clear();
}

}  // namespace platform::physics_detail
