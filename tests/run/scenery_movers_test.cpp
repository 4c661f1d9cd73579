/*
 * Checks three pieces of moving scenery by stepping frames and reading positions, texture offsets
 * and angles. The patrolling object needs the game manager, because it waits for the run to start,
 * so its tests use the run fixture. The moving texture and the spinner work in a bare engine,
 * where the tests choose the length of each frame themselves.
 */
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "run/object_movement_controller.h"
#include "run/rotate.h"
#include "run/tile_movement.h"
#include "run_fixture.h"

namespace {

class PatrolTest : public run_testing::RunTest {};

TEST_F(PatrolTest, GoesLeftFirstThenBackAndForth) {
    auto& mover = run_testing::Make<ObjectMovementController>(scene(), "Mover", [](auto& m) {
        m.canMove = true;
        m.speed = 10.0f;
    });
    // None of the values is zero, so a mover that reset its height or depth to 0 would be caught
    // in the loop.
    mover.transform().SetPosition(glm::vec3(0.5f, 1.0f, 20.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(mover.transform().position().x, 0.5f);  // the run has not started
    manager->isGameStarted = true;
    std::vector<int> turns;  // -1 at the left end, +1 at the right end
    float last = mover.transform().position().x;
    int direction = 0;
    // 200 frames of 20 ms are 4 s, long enough at speed 10 for at least three changes of
    // direction.
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        const float x = mover.transform().position().x;
        // A frame without movement keeps the last direction, so a short rest at an end is not
        // taken for a turn.
        const int now = x < last ? -1 : (x > last ? 1 : direction);
        // The direction starts at 0, so the very first movement is recorded as well and turns[0]
        // tells which way the object set off.
        if (now != direction) turns.push_back(now);
        direction = now;
        last = x;
        EXPECT_NEAR(mover.transform().position().y, 1.0f, 1e-5f);
        EXPECT_NEAR(mover.transform().position().z, 20.0f, 1e-5f);
        EXPECT_GE(x, -1.95f);
        EXPECT_LE(x, 1.95f);
    }
    ASSERT_GE(turns.size(), 3u);
    EXPECT_EQ(turns[0], -1);
    EXPECT_EQ(turns[1], 1);
    EXPECT_EQ(turns[2], -1);
}

TEST_F(PatrolTest, StillWithoutCanMove) {
    auto& mover = run_testing::Make<ObjectMovementController>(scene(), "Mover",
                                                              [](auto& m) { m.speed = 10.0f; });
    // The run is started on purpose: this leaves the missing canMove as the reason for standing
    // still.
    manager->isGameStarted = true;
    Frames(10);
    EXPECT_EQ(mover.transform().position(), glm::vec3(0.0f));
}

TEST(TileMovementTest, OffsetWrapsAroundOne) {
    platform::Engine engine;
    platform::SceneObject& band = engine.scene().CreateObject("Band");
    auto& renderer = band.AddComponent<platform::MeshRenderer>();
    run_testing::Make<TileMovement>(engine.scene(), "Tile", [&](auto& t) { t.band = &band; });
    // A frame of zero length gives the component its first frame without moving the offset, so the
    // steps below count from 0.
    engine.RunFrames(1, 0.0f);
    // A quarter of a second adds 0.25, so the fourth step would reach 1 and has to come out as 0.
    for (float expected : {0.25f, 0.5f, 0.75f, 0.0f}) {
        engine.RunFrames(1, 0.25f);
        EXPECT_NEAR(renderer.material().mainTextureOffset().y, expected, 1e-5f);
        EXPECT_FLOAT_EQ(renderer.material().mainTextureOffset().x, 0.0f);
    }
    // The offset is written to a material of the renderer's own, so others that share the original
    // do not scroll along.
    EXPECT_TRUE(renderer.HasOwnMaterial(0));
}

TEST(RotateTest, SpinsAboutTheVerticalAxisKeepingTheTilt) {
    platform::Engine engine;
    auto& spinner = run_testing::Make<Rotate>(engine.scene(), "Spinner");
    spinner.transform().SetEulerAngles(glm::vec3(30.0f, 0.0f, 0.0f));
    engine.RunFrames(1, 0.0f);
    // 25 frames of 0.02 s make half a second. The expected 50 degrees thus stand for 100 degrees a
    // second, with the tilt of 30 unchanged.
    engine.RunFrames(25, 0.02f);
    const glm::vec3 angles = spinner.transform().eulerAngles();
    EXPECT_NEAR(angles.x, 30.0f, 1e-2f);
    EXPECT_NEAR(angles.y, 50.0f, 1e-2f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-2f);
}

}  // namespace
