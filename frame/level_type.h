#pragma once

namespace Reusable::Managers {

/// Kind of a level; the value indexes the per-kind level counters and names their keys.
enum LevelType : int {
    LevelType_1 = 0,
    LevelType_2 = 1,
    LevelType_3 = 2,
};

/// Number of level kinds, for loops over every LevelType value in value order.
inline constexpr int LevelTypeCount = 3;

}  // namespace Reusable::Managers
