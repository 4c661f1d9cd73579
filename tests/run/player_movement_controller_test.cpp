/*
 * Checks how the crowd moves forward and sideways, by setting limits, factors and positions
 * directly and reading the result after a known time. The two motions sit on separate objects:
 * ForwardZ reads one and Sideways gives access to the other. Tests of the per-frame steps call
 * StartRun first, while those of clamps, boosters and tweens call the controller directly and just
 * let time pass. A frame lasts 20 ms, which is where the expected distances and the margins in the
 * waits come from.
 */
#include "run/player_movement_controller.h"

#include <vector>

#include "platform/tween/tween.h"
#include "run_fixture.h"
#include "stage/collect_tube_controller.h"

namespace {

using Limits = PlayerMovementController::Limits;

class MovementTest : public run_testing::RunTest {
protected:
    MovementTest() {
        content::CrowdRigSettings settings;
        // Three different pairs, so the clamp that comes out shows which of them was used.
        settings.normalLimits = {-2.0f, 2.0f};
        settings.finalLimits = {-1.5f, 1.5f};
        settings.stageLimits = {-3.0f, 3.0f};
        MakeRig(settings);
        Frames(1);
    }
    // Replaces the crowd by free stickmen at these world x positions.
    void CrowdAt(const std::vector<float>& xs) {
        // Only the list is emptied: the former members stay in the scene but no longer count for
        // the spread.
        formation->activeStickmans.clear();
        for (float x : xs) formation->activeStickmans.emplace_back(&Loose(glm::vec3(x, 0, 3)));
    }
    platform::Transform& Sideways() { return movement->HorizontalMovementObject->transform(); }
    float ForwardZ() { return movement->ForwardMovementObject->transform().position().z; }
};

struct ClampCase {
    const char* name;
    std::vector<float> xs;
    bool stage;
    bool final;
    Limits expected;
};

// The normal and final limits shrink by the crowd's reach on each side. For members from -1 to
// 1.5, the normal pair gives -2 + 1 = -1 and 2 - 1.5 = 0.5, and the final pair gives -1.5 + 1 =
// -0.5 and 1.5 - 1.5 = 0.
TEST_F(MovementTest, ClampFollowsSpreadAndPlace) {
    const ClampCase cases[] = {
        {"spread correction", {-1.0f, 0.0f, 1.5f}, false, false, {-1.0f, 0.5f}},
        {"tied leftmost", {-1.0f, -1.0f, 1.0f}, false, false, {-1.0f, 1.0f}},
        {"stage limits as they are", {-1.0f, 0.0f, 1.5f}, true, false, {-3.0f, 3.0f}},
        {"final wins over the stage", {-1.0f, 0.0f, 1.5f}, true, true, {-0.5f, 0.0f}},
    };
    auto& tube = run_testing::Make<CollectTubeController>(scene(), "Tube");
    for (const auto& c : cases) {
        // The flags switch a state on and nothing switches it off again, so the order of the cases
        // matters: normal first, then stage, then final.
        if (c.stage) crowd->StickmanEnterStage(&tube);
        if (c.final) manager->PlayerEnterFinal();
        CrowdAt(c.xs);
        movement->SetCurrentClamp();
        EXPECT_EQ(movement->currentClamp(), c.expected) << c.name;
    }
    formation->activeStickmans.clear();
    movement->SetCurrentClamp();  // no members: limits stay
    EXPECT_EQ(movement->currentClamp(), (Limits{-0.5f, 0.0f}));
}

TEST_F(MovementTest, SidewaysStepPushesBackInsideTheLimits) {
    StartRun();
    for (float outside : {5.0f, -5.0f}) {
        // The first frame after this must already bring the object back to 2 or -2, the full
        // normal limits.
        Sideways().SetLocalPosition(glm::vec3(outside, 0.0f, 0.0f));
        Frames(1);
        EXPECT_FLOAT_EQ(Sideways().localPosition().x, outside > 0 ? 2.0f : -2.0f);
    }
}

TEST_F(MovementTest, ForwardStepUsesSpeedBoosterAndStageFactor) {
    StartRun();
    float z = ForwardZ();
    Frames(1);
    EXPECT_NEAR(ForwardZ() - z, 0.1f, 1e-5f);  // 5 units/s for 20 ms
    movement->OnBooster(2.0f);
    z = ForwardZ();
    Frames(1);
    EXPECT_NEAR(ForwardZ() - z, 0.2f, 1e-5f);
    // The booster was renewed one frame ago and still runs, but the factors multiply, so a stage
    // factor of 0 stops the crowd all the same.
    movement->SetStageSpeedMultiply(0.0f);
    z = ForwardZ();
    Frames(2);
    EXPECT_FLOAT_EQ(ForwardZ(), z);
}

TEST_F(MovementTest, BoosterLastsATenthOfASecondAfterTheLastCall) {
    movement->OnBooster(2.0f);
    RunFor(0.06f);
    movement->OnBooster(2.0f);
    // Now 0.12 s have passed since the first call but 0.06 s since the second, so the factor is
    // still 2 only if the second call restarted the time. Another 0.06 s takes that one past 0.1 s
    // as well.
    RunFor(0.06f);
    EXPECT_FLOAT_EQ(movement->boosterMultiply(), 2.0f);
    RunFor(0.06f);
    EXPECT_FLOAT_EQ(movement->boosterMultiply(), 1.0f);
}

TEST_F(MovementTest, StageChangeSmoothForClampBringsTheCrowdBackInside) {
    struct Case {
        float h;
        float expected;
        bool tweens;
    };
    // With members at -1 and 1 the limits become -1 and 1. So 3 is brought to 1, -3 to -1, and 0
    // is already inside and starts no tween.
    for (const Case c :
         {Case{3.0f, 1.0f, true}, Case{-3.0f, -1.0f, true}, Case{0.0f, 0.0f, false}}) {
        CrowdAt({-1.0f, 1.0f});
        Sideways().SetLocalPosition(glm::vec3(c.h, 0.0f, 0.0f));
        movement->StageChangeSmoothForClamp();
        EXPECT_EQ(platform::tween::IsTweening(Sideways()), c.tweens) << c.h;
        EXPECT_EQ(movement->isHorizontalMoveOpen(), !c.tweens);
        RunFor(0.28f);
        EXPECT_NEAR(Sideways().localPosition().x, c.expected, 1e-4f);
        EXPECT_TRUE(movement->isHorizontalMoveOpen());
        if (c.tweens) {
            // The formation centre rides on the sideways object; the loose stickmen stay put.
            const float t = c.expected;
            // The reach is measured from the centre, which has moved. At t = 1 the members lie at
            // -2 and 0 from it, giving -2 + 2 = 0 and 2 - 0 = 2.
            EXPECT_EQ(movement->currentClamp(), (Limits{-2.0f + t + 1.0f, 2.0f + t - 1.0f}));
        }
    }
}

TEST_F(MovementTest, MoveZeroRecentresAndClosesFreeSidewaysMotion) {
    Sideways().SetLocalPosition(glm::vec3(1.5f, 0.0f, 0.0f));
    movement->MoveZero(0.3f);
    EXPECT_FALSE(movement->isHorizontalMoveOpen());
    // One frame longer than the 0.3 s move, so its end has been handled before the checks.
    RunFor(0.32f);
    EXPECT_NEAR(Sideways().localPosition().x, 0.0f, 1e-5f);
    EXPECT_TRUE(movement->isHorizontalMoveOpen());
}

}  // namespace

namespace {

// Knock-back: -2.5 at once, held through the configured delay, then eased from -2 up to 1 in
// 0.35 s; a second knock-back restarts it rather than letting the first finish.
TEST_F(MovementTest, BackMoveHoldsThenEasesFromMinusTwoToOne) {
    config->cfg.backMoveTime = 0.2f;
    movement->BackMove();
    EXPECT_FLOAT_EQ(movement->backMoveMultiply(), -2.5f);
    RunFor(0.16f);
    EXPECT_FLOAT_EQ(movement->backMoveMultiply(), -2.5f);  // still waiting
    // 0.26 s after the start: the 0.2 s hold is over and the ease has run for about 0.06 s of its
    // 0.35 s.
    RunFor(0.1f);
    EXPECT_GE(movement->backMoveMultiply(), -2.0f);
    EXPECT_LT(movement->backMoveMultiply(), 1.0f);
    movement->BackMove();
    EXPECT_FLOAT_EQ(movement->backMoveMultiply(), -2.5f);
    // The first knock-back would have reached 1 at 0.55 s, and 0.76 s have now passed since it
    // began. A value below 1 therefore shows that the second call replaced it.
    RunFor(0.5f);  // 0.2 s wait + 0.35 s ease, not over yet
    EXPECT_LT(movement->backMoveMultiply(), 1.0f);
    RunFor(0.08f);
    EXPECT_FLOAT_EQ(movement->backMoveMultiply(), 1.0f);
}

TEST_F(MovementTest, EndGameSlowdownScalesForwardSpeed) {
    config->cfg.endGameSpeedMultiply = 0.5f;
    StartRun();
    movement->PlayerEndEndGame();
    EXPECT_FLOAT_EQ(movement->endGameFinalMultiply(), 0.5f);
    const float z = ForwardZ();
    Frames(1);
    EXPECT_NEAR(ForwardZ() - z, 0.05f, 1e-5f);  // half of 5 units/s for 20 ms
}

// The end of the level closes every movement: the crowd stops and the finger steers nothing.
TEST_F(MovementTest, LevelEndStopsForwardAndSidewaysMotion) {
    // The crowd has to be running first, or it would stand still without LevelEnd doing anything.
    StartRun();
    manager->LevelEnd(true);
    EXPECT_FALSE(movement->IsPlayerMovementOpen());
    EXPECT_FALSE(movement->isHorizontalMoveOpen());
    const float z = ForwardZ();
    // Far outside the limit of 2. An open sideways step would pull it back within one frame, so
    // staying at 5 shows that the step is off.
    Sideways().SetLocalPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_FLOAT_EQ(ForwardZ(), z);
    EXPECT_FLOAT_EQ(Sideways().localPosition().x, 5.0f);
}

}  // namespace
