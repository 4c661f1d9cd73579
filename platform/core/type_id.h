#pragma once

#include <cstdint>
#include <type_traits>
#include <unordered_map>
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
class ComponentTypes {
public:
    /// The answers for one asked type, indexed by concrete type index.
    struct Row {
        std::vector<std::int8_t> answers;  // 0: not asked yet, 1: is one, -1: is not
    };

    /// Makes the caches with room for the component types a game has, so the first component
    /// of a type made mid-run or the first lookup of a type does not regrow them.
    ComponentTypes() {
        indices_.reserve(kRoomForTypes);
        rows_.reserve(kRoomForTypes);
    }

    /// Dense index of a concrete component type.
    std::uint32_t IndexOf(TypeId concrete) {
        const auto [it, added] =
            indices_.try_emplace(concrete, static_cast<std::uint32_t>(indices_.size()));
        return it->second;
    }
    /// The row of answers for asked type T.
    template <class T>
    Row& RowOf() {
        const auto [it, added] = rows_.try_emplace(TypeIdOf<T>());
        if (added) it->second.answers.reserve(kRoomForTypes);
        return it->second;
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
    static constexpr std::size_t kRoomForTypes = 256;
    std::unordered_map<TypeId, std::uint32_t> indices_;
    std::unordered_map<TypeId, Row> rows_;
};

}  // namespace platform
