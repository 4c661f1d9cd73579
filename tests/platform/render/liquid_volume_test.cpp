/*
 * Checks that the liquid's fill level is limited to the range from 0 to 1 and that its two colours
 * are stored separately.
 */
#include "platform/render/liquid_volume.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace platform {
namespace {

TEST(LiquidVolume, FillLevelIsClampedToZeroOne) {
    Engine engine;
    LiquidVolume& liquid = engine.scene().CreateObject("Tube").AddComponent<LiquidVolume>();
    const struct {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {-0.2f, 0.0f}, {1.7f, 1.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    for (const auto& c : cases) {
        liquid.SetLevel(c.in);
        EXPECT_EQ(liquid.level(), c.out) << c.in;
    }
    liquid.SetSecondColor({0, 0, 1, 1});
    EXPECT_EQ(liquid.secondColor(), glm::vec4(0, 0, 1, 1));
    // Setting the second colour leaves the main one at its default white.
    EXPECT_EQ(liquid.color(), glm::vec4(1));
}

}  // namespace
}  // namespace platform
