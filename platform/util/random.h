#pragma once

#include <array>
#include <cstdint>

namespace platform {

/// Seedable pseudo-random generator whose every output is fixed by the seed alone, so a
/// recorded seed replays a run identically on any compiler, library or CPU.
///
/// The core is xoshiro256** seeded through splitmix64; both are defined bit for bit by their
/// authors' reference code. The mappings to ranges are written here rather than taken from
/// <random>, whose distributions differ between standard libraries.
class Random {
public:
    /// A generator seeded with 0, so an unseeded run is still reproducible.
    Random() { Seed(0); }
    /// A generator started from `seed`.
    explicit Random(std::uint64_t seed) { Seed(seed); }

    /// Restarts the sequence from `seed`; the same seed always gives the same sequence.
    void Seed(std::uint64_t seed);

    /// Integer in [min, max); returns min when max <= min.
    int Range(int min, int max);
    /// Float in [min, max], both ends included; returns min when max <= min.
    float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    float Value() { return ToUnit(Bits()); }

    /// The next raw 64 bits of the sequence; every other draw is built on it.
    std::uint64_t Bits();

    /// Maps 64 random bits to [0, 1] evenly over 2^24 steps (a float's precision). Public so
    /// callers holding their own bits get the same mapping, and so both ends can be checked.
    static float ToUnit(std::uint64_t bits);

private:
    std::array<std::uint64_t, 4> state_{};
};

}  // namespace platform
