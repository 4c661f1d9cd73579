/*
 * Checks the easing curves by value and by name. One table gives the expected value of each curve
 * at a quarter of the way, and the tests also probe the start, the middle and the end. The name
 * tests turn each Ease into text and back, then try looser spellings and text that names no curve.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::tween {
namespace {

struct EaseCase {
    Ease ease;
    // May lie outside 0 to 1, since the Back and Elastic curves overshoot: InBack is about -0.064
    // here.
    float atQuarter;
};

// Reference values at t = 0.25 of the standard curves.
const EaseCase kCases[] = {
    {Ease::Linear, 0.250000f},       {Ease::InSine, 0.076120f},     {Ease::OutSine, 0.382683f},
    {Ease::InOutSine, 0.146447f},    {Ease::InQuad, 0.062500f},     {Ease::OutQuad, 0.437500f},
    {Ease::InOutQuad, 0.125000f},    {Ease::InCubic, 0.015625f},    {Ease::OutCubic, 0.578125f},
    {Ease::InOutCubic, 0.062500f},   {Ease::InQuart, 0.003906f},    {Ease::OutQuart, 0.683594f},
    {Ease::InOutQuart, 0.031250f},   {Ease::InQuint, 0.000977f},    {Ease::OutQuint, 0.762695f},
    {Ease::InOutQuint, 0.015625f},   {Ease::InExpo, 0.005524f},     {Ease::OutExpo, 0.823223f},
    {Ease::InOutExpo, 0.015625f},    {Ease::InCirc, 0.031754f},     {Ease::OutCirc, 0.661438f},
    {Ease::InOutCirc, 0.066987f},    {Ease::InBack, -0.064137f},    {Ease::OutBack, 0.817410f},
    {Ease::InOutBack, -0.099682f},   {Ease::InElastic, -0.005524f}, {Ease::OutElastic, 0.911612f},
    {Ease::InOutElastic, 0.011969f}, {Ease::InBounce, 0.027344f},   {Ease::OutBounce, 0.472656f},
    {Ease::InOutBounce, 0.117188f},
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndMatchesItsQuarterValue) {
    // A curve added to Ease without a row in the table fails here instead of going untested.
    ASSERT_EQ(std::size(kCases), static_cast<std::size_t>(kEaseCount));
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_NEAR(EaseValue(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.atQuarter, 1e-5f);
    }
}

TEST(EaseTest, InOutCurvesAreHalfWayAtTheMiddle) {
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart,
                   Ease::InOutQuint, Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack,
                   Ease::InOutElastic, Ease::InOutBounce}) {
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-5f);
    }
}

TEST(EaseTest, NamesAsDesignersWriteThemParse) {
    // The cast relies on the Ease values running from 0 to kEaseCount - 1 without gaps.
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(ParseEase(EaseName(e), parsed)) << EaseName(e);
        EXPECT_EQ(parsed, e);
    }
    // Letter case, dashes, underscores and a leading "ease" must not matter to the parser.
    const struct {
        const char* text;
        Ease ease;
    } spellings[] = {{"easeOutBack", Ease::OutBack},
                     {"in-back", Ease::InBack},
                     {"in-out-sine", Ease::InOutSine},
                     {"OUT_BOUNCE", Ease::OutBounce},
                     {"linear", Ease::Linear}};
    for (const auto& s : spellings) {
        Ease parsed = Ease::Linear;
        EXPECT_TRUE(ParseEase(s.text, parsed)) << s.text;
        EXPECT_EQ(parsed, s.ease) << s.text;
    }
    // A failed parse must leave the output as it was, so a caller can put a fallback there first.
    // The start value differs from Linear, so a reset to Linear would show.
    Ease untouched = Ease::OutCubic;
    EXPECT_FALSE(ParseEase("wobbly", untouched));
    EXPECT_FALSE(ParseEase("", untouched));
    EXPECT_EQ(untouched, Ease::OutCubic);
}

}  // namespace
}  // namespace platform::tween
