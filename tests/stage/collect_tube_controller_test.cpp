#include "stage/collect_tube_controller.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/liquid_volume.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "stage/fire_head_controller.h"
#include "stage/fluid_follower.h"
#include "stage/lbs.h"
#include "stage/stage2_controller.h"
#include "stage_fixture.h"

namespace {

using stage_testing::Make;

TEST(LiquidFillLevel, MapsTheFractionIntoTheVisibleBand) {
    struct Case {
        float part, whole, level;
    };
    const Case cases[] = {
        {5, 20, 0.275f}, {20, 20, 0.95f}, {30, 20, 0.95f}, {7, 0, 0.05f},
        {0, 0, 0.05f},   {15, -2, 0.05f}, {0, 20, 0.05f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(LiquidFillLevel(c.part, c.whole), c.level, 1e-6f) << c.part << "/" << c.whole;
    }
}

TEST(LbsText, OneDecimalAndNoNegativeZero) {
    EXPECT_EQ(LbsText(7.5f, " lbs."), "7.5 lbs.");
    EXPECT_EQ(LbsText(30.0f, " Lbs"), "30.0 Lbs");
    EXPECT_EQ(LbsText(-0.00001f, " Lbs"), "0.0 Lbs");
    EXPECT_EQ(LbsText(4.96f, " Lbs"), "5.0 Lbs");
}

class CollectTubeTest : public stage_testing::StageTest {
protected:
    CollectTubeTest() {
        area = &Make<Stage2Controller>(scene(), "Stage2");
        head = &Make<FireHeadController>(scene(), "FireHead");
        head->transform().SetPosition({5, 5, 5});
        tube = &Make<CollectTubeController>(
            scene(), "Tube",
            [this](CollectTubeController& t) {
                auto& s = scene();
                auto& liquid = s.CreateObject("Liquid", &t.transform());
                t.cylinderLiquid = &liquid.AddComponent<platform::LiquidVolume>();
                auto& canvas = s.CreateObject("Canvas", &t.transform());
                t.lbsText =
                    &s.CreateObject("Label", &canvas.transform()).AddComponent<platform::Text>();
                auto& rest = s.CreateObject("Rest", &t.transform());
                rest.transform().SetLocalPosition({0, 2, 0});
                rest.transform().SetLocalEulerAngles({0, 90, 0});
                t.fireHeadReference = &rest;
                t.FireHead = head;
                t.Object().AddComponent<FluidFollower>();
            },
            &area->transform());
        liquid = tube->cylinderLiquid.Get();
    }
    platform::SceneObject& Canvas() { return tube->lbsText->transform().parent()->Object(); }

    Stage2Controller* area = nullptr;
    FireHeadController* head = nullptr;
    CollectTubeController* tube = nullptr;
    platform::LiquidVolume* liquid = nullptr;
};

TEST_F(CollectTubeTest, RegistersWithItsAreaAndParksTheHead) {
    Frames(1);
    EXPECT_EQ(area->CollectTubeController.Get(), tube);
    EXPECT_EQ(tube->stage2Controller.Get(), area);
    RunFor(0.12f);
    EXPECT_NEAR(glm::distance(head->transform().position(), glm::vec3(0, 2, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(head->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(CollectTubeTest, LiquidFollowsCollectedOverHeldAndClimbsWhilePouring) {
    tube->AddBeganBlobValue(20.0f);
    tube->AddBlob(5.0f);
    Frames(3);
    EXPECT_GT(liquid->level(), 0.05f);
    EXPECT_LT(liquid->level(), 0.275f);  // still on its way: the tween lasts 0.15 s
    RunFor(0.16f);
    EXPECT_NEAR(liquid->level(), 0.275f, 1e-5f);

    tube->AddBlob(10.0f);  // 15 of 20
    RunFor(0.2f);
    EXPECT_NEAR(liquid->level(), 0.725f, 1e-5f);
    for (float held = 20.0f; held > 15.0f; held -= 1.0f) {  // the fire head takes lbs off
        tube->EmptyTube(1.0f);
        RunFor(0.2f);
    }
    EXPECT_NEAR(liquid->level(), 0.95f, 1e-5f);
    tube->EmptyTube(15.0f);  // nothing held any more
    RunFor(0.2f);
    EXPECT_NEAR(liquid->level(), 0.05f, 1e-5f);
    tube->EmptyTube(1.0f);  // negative: still the empty level
    RunFor(0.2f);
    EXPECT_NEAR(liquid->level(), 0.05f, 1e-5f);
}

TEST_F(CollectTubeTest, BurstRestartsTheLevelTweenButNotThePulse) {
    tube->AddBeganBlobValue(10.0f);
    RunFor(0.2f);
    const glm::vec3 rest = liquid->transform().localScale();
    tube->AddBlob(1.0f);
    Frames(2);
    const glm::vec3 mid = liquid->transform().localScale();
    EXPECT_GT(mid.x, rest.x);
    const float levelBefore = liquid->level();
    tube->AddBlob(1.0f);  // restarts the level tween from where it is, the pulse goes on
    Frames(1);
    EXPECT_GE(liquid->level(), levelBefore);
    RunFor(0.2f);
    EXPECT_NEAR(liquid->level(), LiquidFillLevel(2, 10), 1e-5f);
    EXPECT_NEAR(liquid->transform().localScale().x, rest.x, 1e-5f);
    EXPECT_FALSE(platform::tween::IsTweening(liquid->Object()));
}

// Frames are 0.02 s. A linear pulse of 0.075 s each way is at 1 + 0.15 x 0.04 / 0.075 after
// two frames, 0.005 s past its 1.15 peak after four, and back at rest after eight.
TEST_F(CollectTubeTest, PulseScalesTheLiquidLinearlyToOnePointOneFiveAndBack) {
    liquid->transform().SetLocalScale({2, 2, 2});
    tube->AddBlob(1.0f);
    Frames(2);
    EXPECT_NEAR(liquid->transform().localScale().x, 2.0f * (1.0f + 0.15f * 0.04f / 0.075f), 1e-4f);
    Frames(2);
    EXPECT_NEAR(liquid->transform().localScale().y, 2.0f * (1.15f - 0.15f * 0.005f / 0.075f),
                1e-4f);
    Frames(4);
    EXPECT_EQ(liquid->transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_FALSE(platform::tween::IsTweening(liquid->Object()));
}

TEST_F(CollectTubeTest, LabelShowsCollectedAndStaysHiddenOnceHidden) {
    tube->AddBeganBlobValue(20.0f);
    for (int i = 0; i < 3; ++i) tube->AddBlob(2.5f);
    EXPECT_EQ(tube->lbsText->text(), "7.5 lbs.");
    EXPECT_TRUE(Canvas().activeSelf());
    tube->SetCanvas(false);  // pouring begins
    tube->AddBlob(1.0f);     // a late piece
    tube->AddBeganBlobValue(3.0f);
    EXPECT_FALSE(Canvas().activeSelf());
    EXPECT_EQ(tube->lbsText->text(), "7.5 lbs.");
    EXPECT_FLOAT_EQ(tube->currentLbs(), 8.5f);
}

// Runs a call in every physics step, as the fire head pours from its contacts.
class EveryStep : public platform::Component {
public:
    std::function<void()> step;
    void OnFixedUpdate() override {
        if (step) step();
    }
};

// Pouring asks for a new level in every physics step. The tube takes over its running ease
// there; what it shows must be, frame by frame and to the bit, what a tween restarted from the
// current level on every request shows (the reference liquid below does just that), at frame
// times that run no, one or several steps per frame, through a kill that completes the tweens
// and with requests between frames mixed in. The level tween ends in the same frame too.
TEST_F(CollectTubeTest, PouringShowsWhatATweenRestartedEveryStepShows) {
    auto& refObject = scene().CreateObject("Reference");
    auto& ref = refObject.AddComponent<platform::LiquidVolume>();
    platform::tween::Tween refTween;
    auto refRequest = [&] {
        refTween.Kill();
        platform::Handle<platform::LiquidVolume> target(&ref);
        refTween = platform::tween::FromTo(refObject, ref.level(),
                                           LiquidFillLevel(tube->currentLbs(), tube->allLbs), 0.15f,
                                           [target](float level) {
                                               if (auto* l = target.Get()) l->SetLevel(level);
                                           });
    };
    bool pouring = false;
    Make<EveryStep>(scene(), "Pourer").step = [&] {
        if (!pouring) return;
        tube->EmptyTube(0.25f);
        refRequest();
    };
    auto expectSame = [&](int frames, float dt, const char* phase) {
        for (int i = 0; i < frames; ++i) {
            Frames(1, dt);
            ASSERT_EQ(liquid->level(), ref.level()) << phase << ", frame " << i;
            ASSERT_EQ(platform::tween::IsTweening(tube->Object()),
                      platform::tween::IsTweening(refObject))
                << phase << ", frame " << i;
        }
    };
    tube->AddBeganBlobValue(20.0f);
    tube->AddBlob(15.0f);
    refRequest();
    expectSame(12, 0.02f, "settled at 15 of 20");
    pouring = true;  // the level climbs as the held lbs fall
    expectSame(25, 1.0f / 60.0f, "pouring at 60 frames a second");
    expectSame(9, 0.05f, "pouring at 20 frames a second");
    expectSame(12, 0.007f, "pouring with steps only now and then");
    pouring = false;
    expectSame(3, 1.0f / 60.0f, "pouring stopped");
    tube->AddBlob(3.0f);  // a late piece between frames
    refRequest();
    pouring = true;
    expectSame(4, 1.0f / 60.0f, "pouring after a piece");
    platform::tween::Kill(tube->Object(), true);
    platform::tween::Kill(refObject, true);
    EXPECT_EQ(liquid->level(), ref.level()) << "a completing kill";
    expectSame(70, 1.0f / 60.0f, "pouring on until nothing is held");
    EXPECT_NEAR(liquid->level(), 0.05f, 1e-3f);  // each step starts the ease again
    pouring = false;
    expectSame(12, 1.0f / 60.0f, "settling");
    EXPECT_NEAR(liquid->level(), 0.05f, 1e-6f);
    EXPECT_FALSE(platform::tween::IsTweening(tube->Object()));
}

TEST_F(CollectTubeTest, ClosingTheStageStopsTheFollower) {
    Frames(1);
    area->CloseStage2();
    EXPECT_FALSE(tube->Object().GetComponent<FluidFollower>()->enabled());
}

}  // namespace
