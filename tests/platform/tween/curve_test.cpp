/*
 * Checks AnimationCurve against values worked out by hand: the linear factory, cubic segments
 * shaped by tangents, and the empty, single-key and stepped curves. The fourth number of a key is
 * its out-tangent.
 */
#include "platform/tween/curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform::tween {
namespace {

TEST(AnimationCurveTest, LinearFactoryInterpolatesAndHoldsItsEnds) {
    const AnimationCurve c = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
    const struct {
        float time, value;
    } probes[] = {{-5.0f, 2.0f}, {1.0f, 2.0f}, {1.5f, 3.0f}, {2.0f, 4.0f},
                  {2.75f, 5.5f}, {3.0f, 6.0f}, {10.0f, 6.0f}};
    // The slope is (6 - 2) / (3 - 1) = 2, so time 2.75 gives 2 + 1.75 * 2 = 5.5. Times outside 1
    // to 3 hold the nearest end value.
    for (const auto& p : probes) EXPECT_NEAR(c.Evaluate(p.time), p.value, 1e-5f) << p.time;
}

TEST(AnimationCurveTest, HermiteSegmentsFollowTheTangents) {
    // Flat tangents give smoothstep; a steep out-tangent pulls the curve up early.
    AnimationCurve flat({{0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 0.0f}});
    EXPECT_NEAR(flat.Evaluate(1.0f), 0.5f, 1e-6f);
    // Time 0.5 of 2 is s = 0.25, and 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_NEAR(flat.Evaluate(0.5f), 0.15625f, 1e-6f);
    AnimationCurve steep({{0.0f, 0.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    // h00*0 + h10*1*4 + h01*1 at s = 0.25: 4 * 0.140625 + 0.15625.
    EXPECT_NEAR(steep.Evaluate(0.25f), 0.71875f, 1e-6f);
}

TEST(AnimationCurveTest, KeysStaySortedAndEmptyOrSteppedCurvesBehave) {
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    AnimationCurve c;
    c.AddKey(2.0f, 20.0f);
    // AddKey returns the key's place after sorting, not the order of adding.
    EXPECT_EQ(c.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(c.AddKey(1.0f, 5.0f), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[2].time, 2.0f);
    EXPECT_NEAR(c.Evaluate(1.0f), 5.0f, 1e-6f);
    EXPECT_EQ(AnimationCurve({{0.0f, 7.0f, 0.0f, 0.0f}}).Evaluate(-1.0f), 7.0f);

    const float inf = std::numeric_limits<float>::infinity();
    // An infinite out-tangent holds 1 until the next key's time is reached.
    AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 3.0f, 0.0f, 0.0f}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 3.0f);
}

}  // namespace
}  // namespace platform::tween
