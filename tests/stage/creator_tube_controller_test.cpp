/*
 * Drives creator tubes by hand: liquid is poured through TouchLiquid, and the tests read back the
 * fill, the label, the landing counter and the stickmen that result. A tube takes its settings
 * from the data entry at its type's index during the first frame, so the tests build it, run a
 * frame and only then pour. Pours add up until they come within a load-dependent tolerance of the
 * cost; then a stickman is created, the fill starts over and the next landing spot is used. Crowd
 * tests need the rig built before the pours, as landed stickmen join its formation.
 */
#include "stage/creator_tube_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/templates/run_templates.h"
#include "platform/render/liquid_volume.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "run/run_fixture.h"
#include "stage/creater_tubes_controller.h"
#include "stage/lbs.h"

namespace {

using run_testing::Make;

// The sprite name and the red channel differ per entry, so a test can tell which index a tube
// picked: entry 3 gives Gun3 and red 0.3. The cost is shared by the five entries, which makes it
// independent of the type.
std::shared_ptr<CreatorTubeData> Data(float cost) {
    auto data = std::make_shared<CreatorTubeData>();
    for (int i = 0; i < 5; ++i) {
        CreatorTubeDataInfo info;
        info.createValue = cost;
        info.gunSprite = "Gun" + std::to_string(i);
        info.liquidColor = glm::vec4(0.1f * static_cast<float>(i), 0.5f, 0.5f, 1.0f);
        info.stickmanController = content::StickmanTemplate(content::StickmanKind::Bomba);
        data->CreaterTubeDataInfos.push_back(info);
    }
    return data;
}

// The tolerance is 0.05 for each started 20 lbs of load, stepped and not interpolated: 19.9 is in
// the first step (0.05), 20 opens the second (0.1), and 30 still gives 0.1.
TEST(CreatorTubeTolerance, GrowsPerStartedTwentyLbs) {
    const std::pair<float, float> cases[] = {{0.0f, 0.05f}, {19.9f, 0.05f}, {20.0f, 0.1f},
                                             {39.9f, 0.1f}, {40.0f, 0.15f}, {30.0f, 0.1f}};
    for (auto [load, tolerance] : cases) {
        EXPECT_NEAR(CreatorTubeController::Tolerance(load), tolerance, 1e-6f) << load;
    }
}

class CreatorTubeTest : public run_testing::RunTest {
protected:
    // Returns a tube whose setup has not run yet: TubeIndex is still -1 and the landing spots
    // follow in the first frame. Callers must run a frame before they pour or read positions.
    CreatorTubeController& Tube(CreatorTubeController::TubeType type, float cost,
                                const glm::vec3& base = {2.0f, 0.0f, 10.0f},
                                platform::Transform* parent = nullptr) {
        // Held until the function returns, so the references below are assigned while the build is
        // still open.
        platform::BuildScope build(scene());
        auto& object = scene().CreateObject("Tube", parent);
        auto& tube = object.AddComponent<CreatorTubeController>();
        tube.tubeType = type;
        tube.creatorTubeData = Data(cost);
        auto& base_ = scene().CreateObject("Base", &object.transform());
        // Set after parenting and in world space, so the landing spots can be checked against
        // plain world coordinates even when the tube hangs under a parent.
        base_.transform().SetPosition(base);
        tube.positionParent = &base_;
        tube.tubeLiquid = &scene()
                               .CreateObject("Liquid", &object.transform())
                               .AddComponent<platform::LiquidVolume>();
        tube.lbsText =
            &scene().CreateObject("Label", &object.transform()).AddComponent<platform::Text>();
        tube.gunUI =
            &scene().CreateObject("Gun", &object.transform()).AddComponent<platform::Image>();
        tube.body = &scene().CreateObject("Body", &object.transform());
        return tube;
    }
    // Filters on isNewCreate to leave out the stickman that came with the rig. The tests compare
    // entry i with landing spot i, so they depend on the search returning stickmen in creation
    // order.
    std::vector<StickmanController*> Made() {
        std::vector<StickmanController*> out;
        for (auto* s : scene().FindObjectsOfType<StickmanController>()) {
            if (s->isNewCreate()) out.push_back(s);
        }
        return out;
    }
};

TEST_F(CreatorTubeTest, SetsItselfUpFromItsEntry) {
    auto& tube = Tube(CreatorTubeController::TubeType::Pistol, 5.0f);
    EXPECT_EQ(tube.TubeIndex(), -1);
    Frames(1);
    EXPECT_EQ(tube.TubeIndex(), 3);
    EXPECT_FLOAT_EQ(tube.mainCreateValue, 5.0f);
    EXPECT_FLOAT_EQ(tube.leftLbsCount, 5.0f);
    EXPECT_EQ(tube.lbsText->text(), "5.0 Lbs");
    EXPECT_EQ(tube.gunUI->sprite(), "Gun3");
    EXPECT_FLOAT_EQ(tube.tubeLiquid->secondColor().x, 0.3f);
    EXPECT_FLOAT_EQ(tube.tubeLiquid->level(), 0.0f);  // untouched until the first pour
    ASSERT_EQ(tube.positions.size(), 30u);
    // Spots come in pairs, right then left of the base at 2 + 0.48 and 2 - 0.545, raised by 0.6. A
    // new pair starts one unit further back.
    const glm::vec3 expected[] = {{2.48f, 0.6f, 10}, {2.0f - 0.545f, 0.6f, 10}, {2.48f, 0.6f, 11}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(glm::distance(tube.positions[i], expected[i]), 0.0f, 1e-5f) << i;
    }
    // Index 29 is the left spot of the fifteenth row: z = 10 + 14 = 24.
    EXPECT_NEAR(glm::distance(tube.positions[29], {2.0f - 0.545f, 0.6f, 24}), 0.0f, 1e-5f);
}

TEST_F(CreatorTubeTest, CreatesWithinTheToleranceOfTheLoad) {
    struct Case {
        float poured, load;
        bool creates;
    };
    // With a cost of 5, a load of 30 has a tolerance of 0.1, so 4.9 is enough and 4.85 is not. At
    // 19.9 the tolerance shrinks to 0.05 and the threshold rises to 4.95. A load of 20 already
    // gets the wider step.
    const Case cases[] = {
        {4.9f, 30.0f, true},  {4.85f, 30.0f, false}, {4.9f, 19.9f, false},
        {4.95f, 19.9f, true}, {4.9f, 20.0f, true},   {5.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        auto& tube = Tube(CreatorTubeController::TubeType::Star, 5.0f);
        Frames(1);
        tube.TouchLiquid(c.poured, c.load);
        EXPECT_EQ(tube.positionCounter, c.creates ? 1 : 0) << c.poured << " of " << c.load;
        if (c.creates) {
            EXPECT_FLOAT_EQ(tube.currentCreateValue, 0.0f);
            EXPECT_EQ(tube.lbsText->text(), "5.0 Lbs");
            EXPECT_FLOAT_EQ(tube.tubeLiquid->level(), 0.05f);
        } else {  // the partial fill stays, nothing is returned
            EXPECT_FLOAT_EQ(tube.currentCreateValue, c.poured);
            EXPECT_EQ(tube.lbsText->text(), LbsText(5.0f - c.poured, " Lbs"));
            // The fill maps onto 0.05 to 0.95: 4.85 of 5 shows 0.97 x 0.9 + 0.05 = 0.923.
            EXPECT_NEAR(tube.tubeLiquid->level(), c.poured / 5.0f * 0.9f + 0.05f, 1e-5f);
        }
        scene().Destroy(tube.Object());
        Frames(1);
    }
}

TEST_F(CreatorTubeTest, ClosedTubeTakesNothing) {
    auto& tube = Tube(CreatorTubeController::TubeType::Star, 5.0f);
    Frames(1);
    tube.isTubeOpen = false;
    // 6 lbs exceed the cost of 5, so an open tube would have created a stickman here.
    tube.TouchLiquid(6.0f, 30.0f);
    EXPECT_FLOAT_EQ(tube.currentCreateValue, 0.0f);
    EXPECT_EQ(tube.positionCounter, 0);
}

TEST_F(CreatorTubeTest, StickmenJumpOntoTheLandingSpotsInOrderAndJoin) {
    MakeRigWithFirstStickman();
    auto& tube = Tube(CreatorTubeController::TubeType::Knife, 1.0f);
    Frames(1);
    // Each pour equals the cost of 1 and creates one stickman at once, without a frame in between,
    // so three are in the air together and must already have separate spots.
    for (int i = 0; i < 3; ++i) tube.TouchLiquid(1.0f, 3.0f);
    RunFor(0.8f);
    const std::vector<StickmanController*> made = Made();
    ASSERT_EQ(made.size(), 3u);
    // The rig's first stickman plus the three that joined.
    EXPECT_EQ(formation->GetActiveStickman(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(glm::distance(made[i]->transform().position(), tube.positions[i]), 0.0f, 1e-4f);
        EXPECT_NE(made[i]->currentParent.Get(), nullptr);
    }
}

// A cheap tube fed a large load goes past its 30 spots: the pattern goes on further back, and
// stickmen for whom the formation has no slot stay outside the crowd.
TEST_F(CreatorTubeTest, ThirtyFirstStickmanLandsFurtherBackAndAFullCrowdLeavesItOutside) {
    content::CrowdRigSettings rig;
    rig.slotCount = 20;
    MakeRigWithFirstStickman(rig);
    auto& tube = Tube(CreatorTubeController::TubeType::Knife, 1.0f);
    Frames(1);
    // Creates two more than the 30 prepared spots. Indexes 30 and 31 form row 15, at z = 10 + 15 =
    // 25.
    for (int i = 0; i < 32; ++i) tube.TouchLiquid(1.0f, 32.0f);
    RunFor(0.8f);
    std::vector<StickmanController*> made = Made();
    ASSERT_EQ(made.size(), 32u);
    EXPECT_EQ(formation->GetActiveStickman(), 20);
    EXPECT_NEAR(glm::distance(made[30]->transform().position(), {2.48f, 0.6f, 25}), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(made[31]->transform().position(), {1.455f, 0.6f, 25}), 0.0f, 1e-4f);
    int outside = 0;
    for (StickmanController* s : made) outside += s->currentParent ? 0 : 1;
    // The rig's own stickman holds one of the 20 slots, so 19 newcomers get in and 32 - 19 = 13
    // stay without a parent.
    EXPECT_EQ(outside, 13);
    formation->StickmansMoveToGang();  // those outside are never sent anywhere
    RunFor(3.0f);
    EXPECT_NEAR(glm::distance(made[31]->transform().position(), {1.455f, 0.6f, 25}), 0.0f, 1e-4f);
}

TEST_F(CreatorTubeTest, GroupStepsHeightsInTypeOrder) {
    auto& row = Make<CreaterTubesController>(scene(), "Row");
    using T = CreatorTubeController::TubeType;
    // Deliberately not in height order, so heights that merely followed creation order would fail
    // the test.
    const T types[] = {T::Pistol, T::Knife, T::Bomba, T::Star};
    std::vector<CreatorTubeController*> tubes;
    for (T type : types) tubes.push_back(&Tube(type, 5.0f, {0, 0, 0}, &row.transform()));
    // An inactive sibling keeps its scale and takes no step, so the heights of the active tubes
    // have no gap.
    auto& hidden = Tube(T::Axe, 5.0f, {0, 0, 0}, &row.transform());
    hidden.Object().SetActive(false);
    RunFor(0.08f);
    EXPECT_FLOAT_EQ(tubes[0]->body->transform().localScale().y, 1.0f);  // not yet
    RunFor(0.06f);
    // Sorted by type the row reads Knife 0.8, Star 0.9, Pistol 1.0, Bomba 1.1: it starts at 0.8
    // and rises by 0.1. Only the y scale changes.
    const float heights[] = {1.0f, 0.8f, 1.1f, 0.9f};
    for (std::size_t i = 0; i < tubes.size(); ++i) {
        EXPECT_NEAR(tubes[i]->body->transform().localScale().y, heights[i], 1e-6f) << i;
        EXPECT_FLOAT_EQ(tubes[i]->body->transform().localScale().x, 1.0f);
    }
    EXPECT_FLOAT_EQ(hidden.body->transform().localScale().y, 1.0f);
}

}  // namespace
