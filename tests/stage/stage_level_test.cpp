// One headless run through a small level with a collecting stage: the crowd shoots a blob and
// a jelly, the pieces fill the collect tube, the crowd crosses the enter switch, the test
// steers the fire head over a creator tube, new stickmen join and the run goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "content/templates/stage_templates.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"
#include "run/run_fixture.h"
#include "stage/big_jelly_controller.h"
#include "stage/blob_big_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/creator_tube_controller.h"
#include "stage/fire_head_controller.h"
#include "stage/stage_changer.h"

namespace {

class StageLevelTest : public run_testing::RunTest {
protected:
    StageLevelTest() {
        auto& cfg = config->cfg;
        cfg.projectileLife = 25.0f;
        cfg.projectileSpeed = 25.0f;
        cfg.StickmenData = {{"Knife", 4.0f, 1.0f, false},
                            {"Star", 4.0f, 1.0f, false},
                            {"Axe", 4.0f, 1.0f, false},
                            {"Pistol", 4.0f, 1.0f, false},
                            {"Bomba", 4.0f, 1.0f, false}};
        cfg.StageActionTime = 2.0f;
        cfg.StageActionDelayTime = 0.2f;
        cfg.PlayerEnterStage2FireDelay = 0.1f;

        platform::SceneObject& targets =
            scene().Instantiate(*content::TargetAreaTemplate(), glm::vec3(0, 0, 10));
        blob = scene()
                   .Instantiate(*content::BlobTemplate(8.0f, 3), glm::vec3(0, 0, 12),
                                glm::quat(1, 0, 0, 0), &targets.transform())
                   .GetComponent<BlobBigController>();
        jelly = scene()
                    .Instantiate(*content::JellyTemplate(4, 120), glm::vec3(0, 0, 18),
                                 glm::quat(1, 0, 0, 0), &targets.transform())
                    .GetComponent<BigJellyController>();
        // The creator tubes stand just ahead of where the fire head rides in the stage.
        content::PouringAreaSettings pouring;
        pouring.tubesOffset = glm::vec3(0.0f, 0.0f, 1.7f);
        platform::SceneObject& area =
            scene().Instantiate(*content::PouringAreaTemplate(pouring), glm::vec3(0, 0, 30));
        content::LinkStage(targets, area);
        tube = area.GetComponentInChildren<CollectTubeController>();
        head = tube->FireHead.Get();
        enter = area.GetComponentInChildren<StageChanger>();
        for (auto* t : area.GetComponentsInChildren<CreatorTubeController>()) {
            if (t->tubeType == CreatorTubeController::TubeType::Knife) knifeTube = t;
        }
        MakeRigWithFirstStickman();
    }
    float SidewaysX() { return movement->HorizontalMovementObject->transform().localPosition().x; }
    float CrowdZ() { return movement->HorizontalMovementObject->transform().position().z; }
    // Holds a finger down mid-screen, then for at most 200 frames moves it as `move(finger)`
    // says while that returns true, and lifts it.
    template <class Move>
    void DragWhile(Move move) {
        glm::vec2 finger(540.0f, 600.0f);
        engine.input().FeedPointerMove(finger);
        engine.input().FeedPointerDown(finger);
        Frames(1);
        manager->TouchDown();
        for (int i = 0; i < 200 && move(finger); ++i) {
            engine.input().FeedPointerMove(finger);
            Frames(1);
        }
        engine.input().FeedPointerUp(finger);
        manager->TouchUp();
    }
    // Drags the finger left by `pixels` per frame until the crowd stands at `x`.
    void SteerTo(float x, float pixels) {
        DragWhile([&](glm::vec2& finger) {
            if (SidewaysX() <= x) return false;
            finger.x -= pixels;
            return true;
        });
    }

    BlobBigController* blob = nullptr;
    BigJellyController* jelly = nullptr;
    CollectTubeController* tube = nullptr;
    FireHeadController* head = nullptr;
    StageChanger* enter = nullptr;
    CreatorTubeController* knifeTube = nullptr;
};

TEST_F(StageLevelTest, ShootCollectPourCreateAndRunOn) {
    ASSERT_NE(knifeTube, nullptr);
    EXPECT_FLOAT_EQ(tube->allLbs, 12.0f);  // 8 in the blob, 4 in the jelly
    StartRun();
    int stageEntries = 0;
    bool wasStage = false;
    for (int frame = 0; frame < 600 && !crowd->IsStage(); ++frame) {
        Frames(1);
        if (crowd->IsStage() && !wasStage) ++stageEntries;
        wasStage = crowd->IsStage();
    }
    ASSERT_TRUE(crowd->IsStage());
    EXPECT_FALSE(blob->isOpen);
    EXPECT_FALSE(jelly->isOpen);
    EXPECT_FLOAT_EQ(tube->currentLbs(), 12.0f);  // every piece arrived before the switch
    EXPECT_FLOAT_EQ(head->CollectTubeLbsValue(), 12.0f);
    EXPECT_FALSE(enter->Object().GetComponent<platform::BoxCollider>()->enabled());
    EXPECT_FALSE(tube->lbsText->transform().parent()->Object().activeSelf());

    RunFor(0.32f);  // the crowd has recentred; the test steers left to the knife tube
    SteerTo(knifeTube->transform().position().x, 40.0f);
    EXPECT_LT(SidewaysX(), -2.0f);
    const int before = formation->GetActiveStickman();
    for (int frame = 0; frame < 150 && crowd->IsStage(); ++frame) {
        Frames(1);
        if (crowd->IsStage() && !wasStage) ++stageEntries;
        wasStage = crowd->IsStage();
    }
    EXPECT_EQ(stageEntries, 1);
    EXPECT_FALSE(crowd->IsStage());
    EXPECT_GT(head->currentLbs, 6.0f);  // most of the load went into the knife tube
    EXPECT_LT(tube->allLbs, 6.0f);
    const int created = knifeTube->positionCounter;
    EXPECT_GE(created, 2);
    EXPECT_EQ(formation->GetActiveStickman(), before + created);  // members as soon as made
    EXPECT_EQ(head->transform().parent(), &tube->transform());

    const float z = CrowdZ();
    RunFor(2.0f);  // the new stickmen return 1.4 s after the head closed
    for (const auto& member : formation->activeStickmans) EXPECT_TRUE(member->InTheGang);
    EXPECT_EQ(formation->GetActiveStickman(), 1 + created);
    EXPECT_FLOAT_EQ(movement->StageSpeedMultiply(), 1.0f);
    EXPECT_GT(CrowdZ(), z + 5.0f);  // the run goes on
}

// The fire head pours the same wherever the tube stands: the finger's drag, the stage's
// sideways limits and the head's contacts treat left and right alike, so a tube the crowd is
// steered over on either side takes the load at the same rate.
struct SideCase {
    const char* name;
    CreatorTubeController::TubeType type;  // the default row runs Knife to Bomba, 1.1 apart
    float x;
};

void PrintTo(const SideCase& c, std::ostream* os) {
    *os << c.name;
}

class StageSidesTest : public StageLevelTest, public ::testing::WithParamInterface<SideCase> {
protected:
    // Drags the finger toward `x`, `pixels` per frame and finer after each overshoot, until the
    // crowd stands there.
    void SteerBothWays(float x, float pixels) {
        float last = 0.0f;
        DragWhile([&](glm::vec2& finger) {
            if (std::abs(SidewaysX() - x) <= 0.02f) return false;
            const float way = SidewaysX() > x ? -1.0f : 1.0f;
            if (way * last < 0.0f) pixels = std::max(1.0f, 0.5f * pixels);  // overshot: finer
            last = way;
            finger.x += way * pixels;
            return true;
        });
    }
};

TEST_P(StageSidesTest, PoursTheLoadIntoATubeOnEitherSide) {
    const SideCase& c = GetParam();
    CreatorTubeController* target = nullptr;
    for (auto* t : scene().FindObjectsOfType<CreatorTubeController>()) {
        if (t->tubeType == c.type) target = t;
    }
    ASSERT_NE(target, nullptr);
    ASSERT_NEAR(target->transform().position().x, c.x, 1e-4f);
    StartRun();
    for (int frame = 0; frame < 600 && !crowd->IsStage(); ++frame) Frames(1);
    ASSERT_TRUE(crowd->IsStage());
    RunFor(0.32f);
    SteerBothWays(c.x, 40.0f);
    EXPECT_NEAR(SidewaysX(), c.x, 0.05f);
    EXPECT_NEAR(head->transform().position().x, c.x, 0.05f);
    for (int frame = 0; frame < 150 && crowd->IsStage(); ++frame) Frames(1);
    EXPECT_FALSE(crowd->IsStage());
    // Every step over a tube pours load / pouring time: all but the first steps of the stream,
    // poured on the way over the tubes between, go into the one steered to.
    const float load = head->CollectTubeLbsValue();
    EXPECT_GT(head->currentLbs, 0.9f * load);
    const float received = static_cast<float>(target->positionCounter) * target->mainCreateValue +
                           target->currentCreateValue;
    EXPECT_GT(received, 0.8f * load);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, StageSidesTest,
    ::testing::Values(SideCase{"FarLeft", CreatorTubeController::TubeType::Knife, -2.2f},
                      SideCase{"Left", CreatorTubeController::TubeType::Star, -1.1f},
                      SideCase{"Right", CreatorTubeController::TubeType::Pistol, 1.1f},
                      SideCase{"FarRight", CreatorTubeController::TubeType::Bomba, 2.2f}),
    [](const ::testing::TestParamInfo<SideCase>& info) { return info.param.name; });

}  // namespace
