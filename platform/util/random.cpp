#include "platform/util/random.h"

#include <algorithm>

namespace platform {

namespace {

std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// Expands one seed word into well-mixed state words; never yields four zeros in a row,
// which is the one state xoshiro cannot leave.
std::uint64_t SplitMix64(std::uint64_t& x) {
    x += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    for (std::uint64_t& word : state_) word = SplitMix64(seed);
}

std::uint64_t Random::Bits() {
    const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Lemire's multiply-and-reject: unbiased for any span up to 2^32 - 1 and, unlike a
    // modulo, uses the well-mixed high bits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    const std::uint32_t threshold = (0u - span) % span;
    std::uint64_t product = 0;
    do {
        product = (Bits() >> 32) * span;
    } while (static_cast<std::uint32_t>(product) < threshold);
    return static_cast<int>(min + static_cast<std::int64_t>(product >> 32));
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    // Done in double so max - min cannot overflow; the product is its own statement so no
    // compiler fuses it with the sum into an FMA, which would round differently per CPU.
    const double span = static_cast<double>(max) - static_cast<double>(min);
    const double offset = span * static_cast<double>(Value());
    const double value = static_cast<double>(min) + offset;
    // Rounding to float can step one ulp past an end; the ends themselves are valid results.
    return std::clamp(static_cast<float>(value), min, max);
}

float Random::ToUnit(std::uint64_t bits) {
    // 2^24 - 1 as the divisor makes both 0 and 1 reachable; division is correctly rounded, so
    // the result is the same everywhere and never exceeds 1.
    constexpr float kSteps = 16777215.0f;
    return static_cast<float>(bits >> 40) / kSteps;
}

}  // namespace platform
