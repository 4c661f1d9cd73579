#pragma once

namespace Reusable::Utils {

/// Where counter `n` falls in a cycle of `count` entries (count > 0): 0 to count - 1, with
/// negative counters wrapping from the end instead of going negative as `%` would.
constexpr int CyclicIndex(int n, int count) {
    return ((n % count) + count) % count;
}

}  // namespace Reusable::Utils
