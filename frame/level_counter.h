#pragma once

#include <limits>

namespace Reusable::Save {

/// Level counters start at 1 and only grow; these keep them in [1, INT_MAX] where they are read
/// from the store and where they are advanced, so a hand-edited or huge counter neither wraps to
/// a negative level nor overflows the level texts.
struct LevelCounter {
    /// The counter as the game may use it: a stored value below 1 reads as 1.
    static constexpr int Read(int stored) { return stored < 1 ? 1 : stored; }
    /// The counter after one more level; the largest counter stays where it is.
    static constexpr int Next(int counter) {
        return counter >= std::numeric_limits<int>::max() ? counter : Read(counter) + 1;
    }
};

}  // namespace Reusable::Save
