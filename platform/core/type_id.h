#pragma once

#include <cstdint>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class Component;

/// A per-type identity that needs no RTTI: the address of a constant made once per type.
using TypeId = const void*;

/// The identity of type T (the same in every translation unit of the program).
template <class T>
TypeId TypeIdOf() noexcept {
    static const char tag = 0;
    return &tag;
}

/// Answers "is a component of this concrete type a T" for component lookups without a
/// dynamic_cast per component. Each concrete type gets a dense index when it is first added;
/// the answer for a (concrete type, asked type) pair is worked out once, with a dynamic_cast on
/// the first component of that type that is asked about, and kept. A scene owns one.
///
/// Everything is made with room for the types a game has when the scene is made, so the first
/// component of a type spawned mid-run, or the first lookup of a type, allocates nothing; past
/// that room the tables grow as needed.
class ComponentTypes {
public:
    /// The answers for one asked type, indexed by concrete type index. Its address stays the
    /// same for the cache's life.
    struct Row {
        std::vector<std::int8_t> answers;  // 0: not asked yet, 1: is one, -1: is not
    };

    /// Makes the tables and the first rows of answers.
    ComponentTypes() : indices_(2 * kRoomForTypes), rowIndices_(2 * kRoomForAsked) {
        for (std::size_t i = 0; i < kRoomForAsked; ++i) MakeRow();
    }

    /// Dense index of a concrete component type.
    std::uint32_t IndexOf(TypeId concrete) {
        const auto [value, added] = indices_.FindOrAdd(concrete);
        if (added) value = static_cast<std::uint32_t>(indices_.count() - 1);
        return value;
    }
    /// The row of answers for asked type T.
    template <class T>
    Row& RowOf() {
        const auto [value, added] = rowIndices_.FindOrAdd(TypeIdOf<T>());
        if (added) {
            value = static_cast<std::uint32_t>(rowIndices_.count() - 1);
            if (value >= rows_.size()) MakeRow();
        }
        return rows_[value];
    }
    /// True when component `c`, whose concrete type has index `index`, is a T.
    template <class T>
    static bool IsA(Row& row, std::uint32_t index, Component& c) {
        if (index >= row.answers.size()) row.answers.resize(index + 1, 0);
        std::int8_t& answer = row.answers[index];
        if constexpr (std::is_base_of_v<T, Component>) {
            answer = 1;  // every component is one
        } else if (answer == 0) {
            answer = dynamic_cast<T*>(&c) ? 1 : -1;
        }
        return answer > 0;
    }

private:
    static constexpr std::size_t kRoomForTypes = 256;  // concrete component types
    static constexpr std::size_t kRoomForAsked = 128;  // types components are looked up by

    // Type id to number, open addressing with linear probing; kept at most half full.
    class Table {
    public:
        explicit Table(std::size_t slots) : slots_(slots) {}
        std::size_t count() const { return count_; }
        // The number stored for `key`, added (left for the caller to set) if it was not there.
        std::pair<std::uint32_t&, bool> FindOrAdd(TypeId key) {
            if (2 * (count_ + 1) > slots_.size()) Grow();
            Slot& slot = Probe(slots_, key);
            const bool added = slot.key == nullptr;
            if (added) {
                slot.key = key;
                ++count_;
            }
            return {slot.value, added};
        }

    private:
        struct Slot {
            TypeId key = nullptr;
            std::uint32_t value = 0;
        };
        static Slot& Probe(std::vector<Slot>& slots, TypeId key) {
            const std::size_t mask = slots.size() - 1;
            std::size_t i =
                (reinterpret_cast<std::uintptr_t>(key) >> 3) * 0x9E3779B97F4A7C15ull & mask;
            while (slots[i].key != nullptr && slots[i].key != key) i = (i + 1) & mask;
            return slots[i];
        }
        void Grow() {
            std::vector<Slot> bigger(2 * slots_.size());
            for (const Slot& slot : slots_)
                if (slot.key != nullptr) Probe(bigger, slot.key) = slot;
            slots_ = std::move(bigger);
        }
        std::vector<Slot> slots_;  // a power of two in size
        std::size_t count_ = 0;
    };

    void MakeRow() { rows_.emplace_back().answers.reserve(kRoomForTypes); }

    Table indices_;
    Table rowIndices_;
    std::deque<Row> rows_;  // a deque: rows keep their address as more are made
};

}  // namespace platform
