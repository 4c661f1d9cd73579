#pragma once

// Hashing for effects drawn from game time (particles, the stage fountain): the same inputs
// always give the same numbers, so what is drawn never depends on the frame rate.

#include <cstdint>

namespace platform {

/// A well-mixed 32-bit hash: neighbouring inputs get unrelated outputs.
inline std::uint32_t HashMix32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

/// A hash turned into a number in [0, 1), from its top 24 bits.
inline float HashToUnit(std::uint32_t h) {
    return static_cast<float>(h >> 8) / 16777216.0f;
}

}  // namespace platform
