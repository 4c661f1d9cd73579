/*
 * Checks the seeded random generator for repeatable sequences, correct bounds and even spread.
 * Integer ranges leave out their maximum while float ranges include it, so the two have separate
 * parameterised suites. Every test seeds its own generator with a fixed number, so a run gives the
 * same draws each time and the statistical checks cannot fail by chance. The pinned sequence
 * guards the exact output; the other tests guard properties that any correct sequence has.
 */
#include "platform/util/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace platform {
namespace {

// A mix of every kind of draw, so a replay check covers all of them.
std::vector<double> DrawMix(Random& random) {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(random.Range(-100, 100));
        out.push_back(random.Range(-1.5f, 2.5f));
        out.push_back(random.Value());
        // Dropping 11 of the 64 bits leaves 53, the most a double holds exactly, so no difference
        // is lost in the conversion.
        out.push_back(static_cast<double>(random.Bits() >> 11));
    }
    return out;
}

TEST(Random, SameSeedRepeatsAndReseedingRestarts) {
    Random a(2024);
    Random b(2024);
    const std::vector<double> first = DrawMix(a);
    EXPECT_EQ(first, DrawMix(b));

    // The generator has made 200 draws by now; seeding must reset all of its state, not just mix
    // the seed in.
    a.Seed(2024);
    EXPECT_EQ(first, DrawMix(a));

    Random other(2025);
    EXPECT_NE(first, DrawMix(other));
}

// Recorded runs are replayed from their seed on other machines; these values must never change.
TEST(Random, SequenceForAFixedSeedIsPinned) {
    Random random(42);
    // Braced lists are evaluated from left to right, so the order of the draws is fixed. All ten
    // come from one generator: adding, removing or moving a draw, or changing how many bits one
    // uses up, shifts the values after it.
    const std::array<std::uint64_t, 3> bits = {random.Bits(), random.Bits(), random.Bits()};
    const std::array<int, 4> ints = {random.Range(0, 10), random.Range(-5, 5),
                                     random.Range(0, 1000000), random.Range(-1000, -990)};
    const std::array<float, 3> floats = {random.Value(), random.Range(0.0f, 1.0f),
                                         random.Range(-10.0f, 10.0f)};

    EXPECT_EQ(bits, (std::array<std::uint64_t, 3>{0x15780b2e0c2ec716ULL, 0x6104d9866d113a7eULL,
                                                  0xae17533239e499a1ULL}));
    EXPECT_EQ(ints, (std::array<int, 4>{9, 4, 769739, -993}));
    // Hexadecimal literals spell out the floats exactly, so the comparison needs no tolerance.
    EXPECT_EQ(floats, (std::array<float, 3>{0x1.b3345p-1f, 0x1.85d2dep-1f, 0x1.aabfa8p+0f}));
}

struct IntRangeCase {
    int min;
    int max;
};

class RandomIntRange : public testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntRange, StaysInsideAndExcludesMax) {
    const auto [min, max] = GetParam();
    Random random(7);
    for (int i = 0; i < 20000; ++i) {
        const int value = random.Range(min, max);
        // ASSERT ends the test at the first bad value instead of reporting up to 20000 of them.
        ASSERT_GE(value, min);
        ASSERT_LT(value, max);
    }
}

// The spans run from a single possible value, {0, 1}, to the full int range, whose width of
// 4294967295 does not fit in an int and has to be computed in a wider or unsigned type. The last
// one sits right below the largest int, where adding the offset could overflow.
INSTANTIATE_TEST_SUITE_P(
    Spans, RandomIntRange,
    testing::Values(IntRangeCase{0, 1}, IntRangeCase{0, 2}, IntRangeCase{-3, 4},
                    IntRangeCase{-1000, -990}, IntRangeCase{0, std::numeric_limits<int>::max()},
                    IntRangeCase{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
                    IntRangeCase{std::numeric_limits<int>::max() - 3,
                                 std::numeric_limits<int>::max()}));

TEST(Random, IntRangeHitsEveryValueEvenly) {
    Random random(99);
    std::array<int, 10> counts{};
    const int draws = 100000;
    // Draws of 0 to 9 serve directly as the index, so the array needs exactly one slot for each
    // value.
    for (int i = 0; i < draws; ++i) ++counts[static_cast<std::size_t>(random.Range(0, 10))];
    // Each value should come up about 10000 times, give or take 1000. The standard deviation is
    // about 95, so a fair generator stays far inside that.
    for (int count : counts) EXPECT_NEAR(count, draws / 10, draws / 100);
}

TEST(Random, EmptyOrReversedRangeGivesMin) {
    Random random(1);
    EXPECT_EQ(random.Range(5, 5), 5);
    // The first argument is returned even though it is the larger one; the ends are not swapped.
    EXPECT_EQ(random.Range(5, -5), 5);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(random.Range(2.5f, -1.0f), 2.5f);
}

TEST(Random, UnitMappingReachesBothEnds) {
    EXPECT_EQ(Random::ToUnit(0), 0.0f);
    // All bits set must give exactly 1, which makes the unit range closed at the top.
    EXPECT_EQ(Random::ToUnit(~std::uint64_t{0}), 1.0f);
    // Only the top 24 bits count, so low-bit noise cannot push a value past 1.
    EXPECT_EQ(Random::ToUnit(std::uint64_t{0xFFFFFF} << 40), 1.0f);
    // One step below the highest 24-bit value. A float has 24 bits of precision, so this still
    // differs from 1 and must not round up to it.
    EXPECT_LT(Random::ToUnit(std::uint64_t{0xFFFFFE} << 40), 1.0f);
}

struct FloatRangeCase {
    float min;
    float max;
};

class RandomFloatRange : public testing::TestWithParam<FloatRangeCase> {};

TEST_P(RandomFloatRange, StaysInsideBothEndsIncluded) {
    const auto [min, max] = GetParam();
    Random random(3);
    for (int i = 0; i < 20000; ++i) {
        const float value = random.Range(min, max);
        ASSERT_GE(value, min);
        ASSERT_LE(value, max);
    }
}

// The hard cases are the widest and the narrowest: from the lowest to the highest float, max - min
// overflows to infinity, and from 100 to the next float there is no value in between, so rounding
// must not step outside.
INSTANTIATE_TEST_SUITE_P(Spans, RandomFloatRange,
                         testing::Values(FloatRangeCase{0.0f, 1.0f}, FloatRangeCase{-2.5f, -0.5f},
                                         FloatRangeCase{1e-30f, 1e30f},
                                         FloatRangeCase{-3.0f, 1e-7f},
                                         FloatRangeCase{-std::numeric_limits<float>::max(),
                                                        std::numeric_limits<float>::max()},
                                         FloatRangeCase{100.0f, std::nextafter(100.0f, 200.0f)}));

TEST(Random, FloatRangeIncludesTheTopEnd) {
    // Over a one-ulp range both ends must show up; a half-open mapping never returns max.
    const float min = 1.0f;
    // No float lies between the two ends, so the set can hold just these two values, and it must
    // hold both.
    const float max = std::nextafter(1.0f, 2.0f);
    Random random(5);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(random.Range(min, max));
    EXPECT_EQ(seen, (std::set<float>{min, max}));
}

TEST(Random, ValueAveragesOneHalf) {
    Random random(11);
    // Summing in double keeps rounding errors from building up over 100000 additions.
    double sum = 0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) sum += random.Value();
    // The mean of that many even draws has a standard error of about 0.001, so 0.01 leaves ample
    // room yet still shows a skewed mapping.
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

}  // namespace
}  // namespace platform
