/*
 * Checks the crowd controller together with the formation, movement, upgrades and stage objects it
 * drives. The first stickman is created by a start routine, so tests either step through that
 * routine or use a rig that already has one. Upgrades choose its kind and the number of extra
 * members, and replacements keep their slot and list place. Stage entry hands the leader to the
 * fire head and starts two timed sequences, which the tests follow with short runs just before and
 * after each boundary.
 */
#include "run/player_controller.h"

#include <memory>
#include <vector>

#include "content/templates/economy_templates.h"
#include "economy/incremental_manager.h"
#include "economy/money_manager.h"
#include "economy/save_data.h"
#include "economy/upgrade_manager.h"
#include "platform/core/engine.h"
#include "platform/haptics/haptic_service.h"
#include "platform/ui/text.h"
#include "run_fixture.h"
#include "stage/collect_tube_controller.h"
#include "stage/fire_head_controller.h"
#include "stage/stage2_controller.h"

namespace {

using content::StickmanKind;

class PlayerControllerTest : public run_testing::RunTest {};

// The routine finishes between 0.04 s and 0.08 s. The second subscription to GameStartAction
// appears only once the first stickman exists, so a start can't reach a crowd that has nobody in
// it.
TEST_F(PlayerControllerTest, StartRoutineMakesTheFirstStickmanThenSubscribes) {
    MakeRig();
    RunFor(0.04f);
    EXPECT_EQ(crowd->firstStickman(), nullptr);
    EXPECT_EQ(GameManager::GameStartAction.Count(), 1u);  // movement only
    RunFor(0.04f);
    StickmanController* first = crowd->firstStickman();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(formation->GetActiveStickman(), 1);
    EXPECT_EQ(first->transform().parent(), &formation->formationPositionsEmpty[0]->transform());
    EXPECT_EQ(GameManager::GameStartAction.Count(), 2u);
    // Movement opens before the stickmen start attacking.
    StartRun();
    EXPECT_TRUE(movement->IsPlayerMovementOpen());
    EXPECT_TRUE(first->animator()->GetBool("Attack"));
}

// Index 0 collects 0.5 + 0.5 = 1. The three bonuses of 2 with indices -1, 1 and 7 end up as totals
// of 2 and 4, so values are added and an odd index is still counted, not dropped.
TEST_F(PlayerControllerTest, BonusesAddByIndexAndTellTheShooters) {
    MakeRig();
    int raised = 0;
    PlayerController::PlayerTouchDoorAction.Add(&raised, [&raised] { ++raised; });
    struct Case {
        int index;
        float value;
    };
    for (const Case c :
         {Case{0, 0.5f}, Case{0, 0.5f}, Case{-1, 2.0f}, Case{1, 2.0f}, Case{7, 2.0f}}) {
        crowd->SetIncrementalMultiply(c.index, c.value);
    }
    EXPECT_FLOAT_EQ(crowd->FireRateMultiply(), 1.0f);
    EXPECT_FLOAT_EQ(crowd->DamageMultiply(), 2.0f);
    EXPECT_FLOAT_EQ(crowd->FireRangeMultiply(), 4.0f);
    // One announcement for each of the five calls, including those with the odd indices.
    EXPECT_EQ(raised, 5);
    PlayerController::PlayerTouchDoorAction.Remove(&raised);
}

TEST_F(PlayerControllerTest, StickmanLevelPicksTheTemplateAndReplacesInTheSameSlot) {
    auto& upgrades = run_testing::Make<IncrementalManager>(scene(), "Upgrades", [](auto& m) {
        auto item = std::make_shared<IncrementalItem>();
        item->_name = "Progress";
        m.incrementalList.push_back(item);
        m.progressIndex = 0;
    });
    // The level is set before the rig is built, so the first stickman is already made from it.
    // Stickman level 5 would be type 4, but four templates end at type 3, so the last one is used.
    upgrades.SetLevel(0, 13.0f);  // stickman level 5, past the four templates
    MakeRigWithFirstStickman();
    StickmanController* first = crowd->firstStickman();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->stickmanType, 3);
    // A handle turns empty when its object is destroyed, so the test can ask about the old
    // stickman without touching a dangling pointer.
    platform::Handle<StickmanController> old(first);
    // Upgrade level 4 is stickman level 2, which is type 1: types count from 0 and levels from 1.
    upgrades.SetLevel(0, 4.0f);
    crowd->SetFirstStickman();
    Frames(1);
    EXPECT_FALSE(old);
    ASSERT_NE(crowd->firstStickman(), nullptr);
    EXPECT_EQ(crowd->firstStickman()->stickmanType, 1);
    // Still one member: the new stickman took over the old one's entry and did not join beside it.
    EXPECT_EQ(formation->GetActiveStickman(), 1);
    EXPECT_EQ(crowd->firstStickman()->currentParent.Get(),
              formation->formationPositionsEmpty[0].Get());
}

TEST_F(PlayerControllerTest, WeaponChangeKeepsTheListPlaceAndDestroysTheOldAfterHalfASecond) {
    MakeRigWithFirstStickman();
    // A second member is needed to show that the replacement goes in at index 0 and is not
    // appended behind it.
    StickmanController& second = Enrol();
    StickmanController* old = crowd->firstStickman();
    platform::Handle<StickmanController> oldHandle(old);
    platform::Transform* slot = old->transform().parent();
    crowd->ChangeStickmanType(old, 2);
    ASSERT_EQ(formation->GetActiveStickman(), 2);
    StickmanController* fresh = formation->activeStickmans[0].Get();
    ASSERT_NE(fresh, old);
    EXPECT_EQ(fresh->stickmanType, 2);
    EXPECT_EQ(fresh->transform().parent(), slot);
    EXPECT_EQ(formation->activeStickmans[1].Get(), &second);
    // The new model starts at scale 0 and grows from there, so the change doesn't show as a sudden
    // jump.
    EXPECT_EQ(fresh->model()->localScale(), glm::vec3(0.0f));
    RunFor(0.3f);
    EXPECT_TRUE(oldHandle);  // both models are visible during the swap
    EXPECT_GT(fresh->model()->localScale().x, 0.0f);
    EXPECT_GT(old->model()->localScale().x, 0.0f);
    // Brings the total to 0.3 + 0.24 = 0.54 s, just past the half second after which the old
    // stickman is destroyed.
    RunFor(0.24f);
    EXPECT_FALSE(oldHandle);
    EXPECT_FLOAT_EQ(fresh->model()->localScale().x, 1.0f);
}

// Builds a crowd of two, a fire head, a collect tube and the stage that owns the creator tubes.
// Head and tube refer to each other, so the head is made first and gets its tube once that exists.
class StageEntryTest : public run_testing::RunTest {
protected:
    StageEntryTest() {
        MakeRigWithFirstStickman();
        Enrol();
        stage = &run_testing::Make<Stage2Controller>(scene(), "Stage2");
        tubes = &scene().CreateObject("CreatorTubes");
        tubes->transform().SetPosition(glm::vec3(0.0f, 0.0f, 10.0f));
        stage->CreatorTubes = tubes;
        head = &run_testing::Make<FireHeadController>(scene(), "FireHead");
        tube = &run_testing::Make<CollectTubeController>(scene(), "Tube", [this](auto& t) {
            t.FireHead = head;
            t.stage2Controller = stage;
        });
        head->collectTubeController = tube;
        // Fills the tube before the entry, so that the same 7.5 can be looked for in the fire head
        // afterwards.
        tube->AddBlob(7.5f);
        PlayerController::MovementAnimationAction.Add(
            &attacks, [this](bool open) { attacks.push_back(open); });
    }
    float RigZ() { return movement->transform().position().z; }

    Stage2Controller* stage = nullptr;
    platform::SceneObject* tubes = nullptr;
    FireHeadController* head = nullptr;
    CollectTubeController* tube = nullptr;
    std::vector<bool> attacks;
};

// t = 0.3, a = 1, d = 0.2.
TEST_F(StageEntryTest, TimelineOfTheTwoSequences) {
    // Taken before the entry, while the first list entry is known to be the stickman that will be
    // sent to the fireman reference.
    StickmanController* leader = formation->activeStickmans[0].Get();
    crowd->StickmanEnterStage(tube);
    crowd->StickmanEnterStage(tube);  // a second entry restarts nothing
    EXPECT_TRUE(crowd->IsStage());
    // The entry stops the forward run at once and halves the drag, before the first timed step
    // begins.
    EXPECT_FLOAT_EQ(movement->StageSpeedMultiply(), 0.0f);
    EXPECT_FLOAT_EQ(movement->StageDragSensMultiply(), 0.5f);
    EXPECT_EQ(leader->transform().parent(), &crowd->stickmanFiremanReference->transform());
    for (const auto& member : formation->activeStickmans) EXPECT_FALSE(member->InTheGang);
    EXPECT_EQ(attacks, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(head->CollectTubeLbsValue(), 7.5f);
    EXPECT_EQ(head->transform().parent(), &leader->StickmanFireHeadReference->transform());
    EXPECT_TRUE(crowd->cameraStage2->activeSelf());
    EXPECT_EQ(movement->currentClamp(), (PlayerMovementController::Limits{-2.6f, 2.6f}));

    RunFor(0.28f);  // still waiting: nothing has moved yet
    EXPECT_FLOAT_EQ(RigZ(), 0.0f);
    // The total is now 0.32 s, just past the wait of 0.3 s, and the leader is already at the
    // origin of its new parent.
    RunFor(0.04f);
    EXPECT_NEAR(glm::length(leader->transform().localPosition()), 0.0f, 1e-4f);
    // At 0.48 s the rig has been moving since 0.3 s, while the tubes wait until 0.3 + 0.2 = 0.5 s.
    // The two checks together show that the sequences are staggered.
    RunFor(0.16f);  // t + d - 0.02: the tubes have not started
    EXPECT_FLOAT_EQ(tubes->transform().position().z, 10.0f);
    EXPECT_GT(RigZ(), 0.0f);
    // The total is 1.52 s, just after the tubes' move ends at 1.5 s. Rig and tubes have covered
    // the same 6.75, so the tubes stand at 10 + 6.75 = 16.75.
    RunFor(1.04f);  // t + a + d + 0.02
    EXPECT_NEAR(RigZ(), 6.75f, 1e-4f);
    EXPECT_NEAR(tubes->transform().position().z, 16.75f, 1e-4f);
    // The tubes sink only after their forward move, so at this moment they have not yet reached
    // the final height, which they have by 1.78 s.
    EXPECT_GT(tubes->transform().position().y, -1.5f);
    RunFor(0.26f);
    EXPECT_NEAR(tubes->transform().position().y, -1.5f, 1e-4f);
    EXPECT_EQ(attacks.front(), false);  // stage entry stopped the attack first
}

TEST_F(StageEntryTest, ExitActsOnceAndRestoresMovement) {
    crowd->StickmanEnterStage(tube);
    // At 0.4 s the rig's move has begun and the tubes have not started, so the exit comes in the
    // middle of the entry sequences.
    RunFor(0.4f);
    crowd->StickmanExit();
    EXPECT_FALSE(crowd->IsStage());
    EXPECT_FLOAT_EQ(movement->StageSpeedMultiply(), 1.0f);
    EXPECT_FLOAT_EQ(movement->StageDragSensMultiply(), 1.0f);
    EXPECT_FALSE(crowd->cameraStage2->activeSelf());
    EXPECT_EQ(head->transform().parent(), &tube->transform());
    // Takes the head off the tube by hand, so that a second exit that still acted would show by
    // putting it back.
    head->transform().SetParent(nullptr, true);
    crowd->StickmanExit();  // outside the stage: nothing
    EXPECT_EQ(head->transform().parent(), nullptr);
}

TEST_F(PlayerControllerTest, FinalEntrySwitchesTheFinalCameraAndLimits) {
    MakeRigWithFirstStickman();
    EXPECT_FALSE(crowd->cameraFinal->activeSelf());
    // The test tells the manager alone; the crowd's camera and the movement limits have to follow
    // from that one call.
    manager->PlayerEnterFinal();
    EXPECT_TRUE(crowd->cameraFinal->activeSelf());
    EXPECT_EQ(movement->currentClamp(), (PlayerMovementController::Limits{-2.0f, 2.0f}));
}

}  // namespace

namespace {

// Buying the progress upgrade before the run: the price is paid, a heavy pulse plays, the heal
// effect appears in the first stickman's slot for 3 s, and the first stickman is remade from
// the new stickman level in the same slot. A click the balance does not cover still remakes it.
TEST_F(PlayerControllerTest, BuyingTheProgressUpgradeRemakesTheFirstStickman) {
    // Exactly the initial price, which shows that a balance equal to the price is enough and
    // leaves 0.
    GameData::SaveData::SetMoneyValue(100.0f);
    scene().Instantiate(*content::HapticsTemplate());
    run_testing::Make<MoneyManager>(scene(), "Money");
    auto& upgrades = run_testing::Make<IncrementalManager>(scene(), "Upgrades", [](auto& m) {
        auto item = std::make_shared<IncrementalItem>();
        item->_name = "Progress";
        item->_initialPrice = 100.0f;
        item->_maxLevel = 30.0f;
        m.incrementalList.push_back(item);
        m.progressIndex = 0;
        m.healParticle = platform::MakeTemplate("Heal", [](platform::SceneObject&) {});
    });
    // Type 0 now and type 1 after a single purchase, so the remade stickman can be told from the
    // old one by its type.
    upgrades.SetLevel(0, 3.0f);  // one level short of stickman level 2
    MakeRigWithFirstStickman();
    platform::Handle<StickmanController> old(crowd->firstStickman());
    ASSERT_EQ(old->stickmanType, 0);
    platform::Transform& slot = formation->formationPositionsEmpty[0]->transform();

    upgrades.ButtonFunction(0);
    EXPECT_FLOAT_EQ(GameData::SaveData::MoneyValue(), 0.0f);
    EXPECT_FLOAT_EQ(upgrades.GetLevel(0), 4.0f);
    EXPECT_EQ(Pulses().back(), platform::HapticFeedback::HeavyImpact);
    // Held by handle because the effect removes itself later; a plain reference could not be asked
    // whether it still exists.
    platform::Handle<platform::SceneObject> heal(scene().Find("Heal"));
    ASSERT_TRUE(heal);
    EXPECT_EQ(heal->transform().parent(), &slot);
    Frames(1);
    EXPECT_FALSE(old);
    ASSERT_NE(crowd->firstStickman(), nullptr);
    EXPECT_EQ(crowd->firstStickman()->stickmanType, 1);
    EXPECT_EQ(crowd->firstStickman()->transform().parent(), &slot);
    EXPECT_EQ(formation->GetActiveStickman(), 1);
    // Together with the frame above this stays just under the effect's 3 s, and the next 0.2 s go
    // past them.
    RunFor(2.9f);
    EXPECT_TRUE(heal);
    RunFor(0.2f);
    EXPECT_FALSE(heal);

    // With a balance of 0 the second click buys nothing and the level stays at 4. The stickman is
    // replaced all the same, so the emptied handle is the only sign that the click had an effect.
    platform::Handle<StickmanController> second(crowd->firstStickman());
    upgrades.ButtonFunction(0);  // 150 is not covered
    Frames(1);
    EXPECT_FLOAT_EQ(upgrades.GetLevel(0), 4.0f);
    EXPECT_FALSE(second);
    ASSERT_NE(crowd->firstStickman(), nullptr);
    EXPECT_EQ(crowd->firstStickman()->transform().parent(), &slot);
}

}  // namespace

namespace {

// The add-member upgrade: the waiting crowd has the whole part of its value as extra stickmen,
// of the first stickman's kind, behind the first one.
TEST_F(PlayerControllerTest, AddMemberValueGivesTheRunItsExtraStickmen) {
    struct Case {
        float increase;
        int level;
        int crowd;
    };
    // The crowd is 1 plus the whole part of increase * (level - 1). For 1.5 at level 2 that is
    // 1.5, cut to 1, so 2 stickmen; for 0.5 at level 2 it is 0.5, cut to 0, so 1; for 0.5 at level
    // 6 it is 2.5, cut to 2, so 3.
    const Case cases[] = {{1.0f, 1, 1}, {1.0f, 3, 3}, {1.5f, 2, 2}, {0.5f, 2, 1}, {0.5f, 6, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.increase << " x (" << c.level << " - 1)");
        config->upgradeConfig.addMemberUpgradeIncreaseValue = c.increase;
        GameData::SaveData::SetAddMemberUpgradeLevel(c.level);
        // The first round builds the rig and later rounds remake the crowd in place. The expected
        // size drops from 3 to 2 and then to 1, so extras from an earlier round have to be
        // removed, not just added to.
        crowd ? crowd->SetFirstStickman() : MakeRigWithFirstStickman();
        Frames(1);
        EXPECT_EQ(formation->GetActiveStickman(), c.crowd);
        EXPECT_EQ(crowd->firstStickman()->transform().parent(),
                  &formation->formationPositionsEmpty[0]->transform());
        for (const auto& member : formation->activeStickmans) {
            EXPECT_EQ(member->stickmanType, crowd->firstStickman()->stickmanType);
        }
    }
}

// Buying a member on the panel before the run adds it to the waiting crowd at once; a click the
// balance does not cover adds nobody.
TEST_F(PlayerControllerTest, BuyingAMemberJoinsTheWaitingCrowd) {
    // Prices start at 50 and rise by 50: the first click takes 120 to 70, and the second would
    // cost 100. The values are set before the panel is created, so it starts out with them.
    config->upgradeConfig = {.addMemberUpgradeInitialPrice = 50,
                             .addMemberUpgradePriceIncrease = 50,
                             .addMemberUpgradeIncreaseValue = 1.0f,
                             .addMemberUpgradeMaxLevel = 10,
                             .incomeUpgradeInitialPrice = 50,
                             .incomeUpgradePriceIncrease = 50,
                             .incomeIncrease = 0.1f,
                             .incomeUpgradeMaxLevel = 10};
    GameData::SaveData::SetMoneyValue(120.0f);
    scene().Instantiate(*content::HapticsTemplate());
    auto& panel =
        *scene().Instantiate(*content::UpgradePanelTemplate()).GetComponent<UpgradeManager>();
    MakeRigWithFirstStickman();
    ASSERT_EQ(formation->GetActiveStickman(), 1);
    panel.AddMemberUpgradeButtonFunc();
    Frames(1);
    EXPECT_EQ(formation->GetActiveStickman(), 2);
    EXPECT_FLOAT_EQ(GameData::SaveData::MoneyValue(), 70.0f);
    // The refused click must leave the crowd at 2 and the label at one extra stickman, which is
    // the single bought level times 1.0.
    panel.AddMemberUpgradeButtonFunc();  // 100 is not covered
    Frames(1);
    EXPECT_EQ(formation->GetActiveStickman(), 2);
    EXPECT_EQ(panel.addMemberValueText->text(), "+1 stickman");
}

}  // namespace
