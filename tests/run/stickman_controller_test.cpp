/*
 * Drives StickmanController through hand-built trigger contacts and checks what each one does to
 * the stickman, the formation's count, the crowd's stage flag and the game manager. Because a
 * contact is delivered by a direct call, a test fixes the order of events itself and can deliver
 * several with no frame between them. The rig holds one stickman at the start; tests enrol more
 * where the outcome depends on how many are left. The regroup tests add a stage visit and a member
 * made there, and a table of cases covers the last member's death.
 */
#include "run/stickman_controller.h"

#include <cmath>
#include <vector>

#include "economy/money_manager.h"
#include "economy/save_data.h"
#include "endgame/end_game_creator.h"
#include "endgame/end_game_object_controller.h"
#include "endgame/high_score_tabela.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "run_fixture.h"
#include "shooting/obstacle_controller.h"
#include "shooting/player_shoot_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/stage2_controller.h"
#include "stage/stage_changer.h"

namespace {

class StickmanTest : public run_testing::RunTest {
protected:
    StickmanTest() { MakeRigWithFirstStickman(); }

    // Calls the handler directly, without a physics step, so its effects can be checked on the
    // next line. The contact carries only the other object.
    void Touch(StickmanController& stickman, platform::SceneObject& other) {
        platform::Contact contact;
        contact.otherObject = &other;
        stickman.OnTriggerEnter(contact);
    }
    StickmanController& First() { return *crowd->firstStickman(); }
};

TEST_F(StickmanTest, FirstComponentInContactOrderDecides) {
    // With two members an obstacle would be allowed to kill, so the unchanged count of 2 below
    // proves that its branch did not run.
    Enrol();
    auto& tube = run_testing::Make<CollectTubeController>(scene(), "Tube");
    auto& stage = run_testing::Make<Stage2Controller>(scene(), "Stage2");
    stage.CollectTubeController = &tube;
    tube.stage2Controller = &stage;

    // A switch that also carries an obstacle: the switch decides, nobody dies.
    platform::SceneObject& both = scene().CreateObject("Switch");
    // On each of the three objects the component expected to decide is added first.
    auto& changer = both.AddComponent<StageChanger>();
    changer.stage2Controller = &stage;
    auto& box = both.AddComponent<platform::BoxCollider>();
    auto& obstacle = both.AddComponent<ObstacleController>();
    Touch(First(), both);
    EXPECT_TRUE(crowd->IsStage());
    EXPECT_FALSE(box.enabled());
    EXPECT_EQ(obstacle.closeCount, 0);
    EXPECT_EQ(formation->GetActiveStickman(), 2);

    // An obstacle that also carries a closed end object: the obstacle decides.
    platform::SceneObject& spinner = scene().CreateObject("Spinner");
    auto& spin = spinner.AddComponent<ObstacleController>();
    spinner.AddComponent<EndGameObjectController>();
    // The crowd is still two strong here, so the obstacle may take this one and leave First() for
    // the last contact.
    StickmanController& victim = *formation->activeStickmans[1];
    Touch(victim, spinner);
    EXPECT_TRUE(victim.isDead());
    EXPECT_EQ(spin.closeCount, 1);
    EXPECT_FALSE(manager->isGameFinished);

    // An end object that also is the end-road builder: the end object decides.
    platform::SceneObject& end = scene().CreateObject("EndObject");
    auto& endObject = end.AddComponent<EndGameObjectController>();
    end.AddComponent<EndGameCreator>();
    endObject.CheckObjectHealth(1.0f);  // opens
    Touch(First(), end);
    // The builder alone would have entered the final state, as EndRoadBuilderEntersTheFinalState
    // shows.
    EXPECT_FALSE(manager->IsFinalState());
}

TEST_F(StickmanTest, ExitSwitchDoesNothing) {
    platform::SceneObject& exit = scene().CreateObject("Exit");
    // The type is what matters here: the switch in the test above keeps its default type and does
    // start a stage.
    exit.AddComponent<StageChanger>().stageType = StageChanger::StageType::Exit;
    Touch(First(), exit);
    EXPECT_FALSE(crowd->IsStage());
}

TEST_F(StickmanTest, ObstacleNeverTakesTheLastStickman) {
    StickmanController& second = Enrol();
    platform::SceneObject& spinner = scene().CreateObject("Spinner");
    auto& obstacle = spinner.AddComponent<ObstacleController>();
    // This death takes the count from 2 to 1 at once, so the next contact already finds a lone
    // stickman and spares it.
    Touch(First(), spinner);
    Touch(second, spinner);  // same step: the count is 1 when it is tested
    EXPECT_TRUE(First().isDead());
    EXPECT_FALSE(second.isDead());
    EXPECT_EQ(formation->GetActiveStickman(), 1);
    // The obstacle closes for the spared stickman too, so closeCount counts contacts here, not
    // deaths.
    EXPECT_EQ(obstacle.closeCount, 2);
    EXPECT_TRUE(formation->IsSlotFree(0));
    // Without a parent the fallen stickman no longer moves along with the crowd.
    EXPECT_EQ(First().transform().parent(), nullptr);
    EXPECT_TRUE(First().animator()->GetTrigger("Death"));
}

TEST_F(StickmanTest, LastDeathAtAClosedEndObjectWinsAndProposesTheDistance) {
    Enrol();
    Enrol();
    auto& creator = run_testing::Make<EndGameCreator>(scene(), "EndGameCreator");
    creator.transform().SetPosition(glm::vec3(0.0f, 0.0f, 100.0f));
    run_testing::Make<HighScoreTabela>(scene(), "Board");
    // The manager must have picked up the end-road builder before the deaths, since the proposed
    // distance is measured from it; the assertion below stops the test otherwise.
    Frames(1);
    ASSERT_EQ(manager->currentEndGameCreator(), &creator);
    movement->ForwardMovementObject->transform().SetPosition(glm::vec3(0.0f, 0.0f, 112.5f));
    platform::SceneObject& closed = scene().CreateObject("Closed");
    // Nothing hits this object, so it stays closed and each contact with it kills.
    closed.AddComponent<EndGameObjectController>().objectHealth = 50.0f;
    // The pointers are copied first because every death changes the formation's own list.
    std::vector<StickmanController*> crowdNow;
    for (auto& member : formation->activeStickmans) crowdNow.push_back(member.Get());
    Touch(*crowdNow[0], closed);
    Touch(*crowdNow[1], closed);
    EXPECT_FALSE(manager->isGameFinished);
    // Read before the fatal contact. The score is this member's own distance from the builder at z
    // = 100: a member level with the mover at 112.5 would give 12.5.
    const float z = crowdNow[2]->transform().position().z;
    Touch(*crowdNow[2], closed);
    EXPECT_TRUE(manager->isGameFinished);
    EXPECT_FLOAT_EQ(GameData::SaveData::HighScore(), std::fabs(100.0f - z));
}

TEST_F(StickmanTest, OpenEndObjectPaysAndKillsNobody) {
    auto& money = run_testing::Make<MoneyManager>(scene(), "Money");
    Frames(1);
    platform::SceneObject& open = scene().CreateObject("Open");
    auto& endObject = open.AddComponent<EndGameObjectController>();
    endObject.CheckObjectHealth(1.0f);
    Touch(First(), open);
    EXPECT_FALSE(First().isDead());
    // This compares the whole balance, not the gain, so it also depends on the amount the manager
    // starts with.
    EXPECT_FLOAT_EQ(money.currentMoney, 5.0f);
}

TEST_F(StickmanTest, EndRoadBuilderEntersTheFinalState) {
    platform::SceneObject& builder = scene().CreateObject("Builder");
    builder.AddComponent<EndGameCreator>();
    Touch(First(), builder);
    EXPECT_TRUE(manager->IsFinalState());
    EXPECT_TRUE(crowd->cameraFinal->activeSelf());
}

TEST_F(StickmanTest, LoneStickmanShowsNoRunPoseAndKeepsAProjectileReady) {
    StickmanController& lone = First();
    // The same call gives opposite results by crowd size: alone, no run pose and projectiles open;
    // with a second member, the run pose and projectiles closed.
    lone.SetAttack(false);
    EXPECT_FALSE(lone.animator()->GetBool("Run"));
    EXPECT_FALSE(lone.animator()->GetBool("Attack"));
    EXPECT_TRUE(lone.playerShootController()->IsCreateProjectileOpen());
    EXPECT_NE(lone.playerShootController()->currentProjectile(), nullptr);
    Enrol();
    lone.SetAttack(false);
    EXPECT_TRUE(lone.animator()->GetBool("Run"));
    EXPECT_FALSE(lone.playerShootController()->IsCreateProjectileOpen());
}

class RegroupTest : public StickmanTest {
protected:
    // Leaves every test with the crowd in a stage, two members that went there, and a third made
    // during it that has yet to join. The 0.35 s run comes before the third is made, so only the
    // first two live through it.
    RegroupTest() {
        old = &Enrol();
        tube = &run_testing::Make<CollectTubeController>(scene(), "Tube");
        crowd->StickmanEnterStage(tube);
        RunFor(0.35f);
        platform::SceneObject& made =
            scene().Instantiate(*content::StickmanTemplate(content::StickmanKind::Bomba));
        fresh = made.GetComponent<StickmanController>();
        fresh->SetCreateStickmanForTube(glm::vec3(0, 0, 5), glm::vec3(0.5f, 0.6f, 6));
        // Game time runs twice as fast: the new stickman's wait is in real time.
        engine.time().SetTimeScale(2.0f);
    }
    // Plain pointers to objects the scene owns; they must not be used once their object is
    // destroyed.
    CollectTubeController* tube = nullptr;
    StickmanController* old = nullptr;
    StickmanController* fresh = nullptr;
};

TEST_F(RegroupTest, OldMembersReturnAtOnceNewOnesAfterRealTime) {
    EXPECT_EQ(formation->GetActiveStickman(), 3);  // a member from the moment it is made
    EXPECT_TRUE(fresh->isNewCreate());
    formation->StickmansMoveToGang();
    // The call only begins the return: the parent is still null here and is set in the next frame.
    EXPECT_EQ(old->transform().parent(), nullptr);
    Frames(1);
    EXPECT_EQ(old->transform().parent(), &old->currentParent->transform());
    EXPECT_TRUE(old->InTheGang);
    EXPECT_FALSE(crowd->IsStage());  // the first to start back ended the stage
    EXPECT_FALSE(First().animator()->GetBool("Fire"));
    // The wait ends between this check and the next, at roughly 1.3 to 1.45 real seconds. Measured
    // in game time at double speed it would be over after about 0.7, and this check would fail.
    engine.RunFor(1.3f, 0.02f);
    EXPECT_EQ(fresh->transform().parent(), nullptr);
    engine.RunFor(0.14f, 0.02f);
    EXPECT_EQ(fresh->transform().parent(), &fresh->currentParent->transform());
    EXPECT_FALSE(fresh->isNewCreate());
    EXPECT_TRUE(fresh->InTheGang);
    formation->StickmansMoveToGang();  // members in the crowd ignore it
    EXPECT_EQ(fresh->transform().parent(), &fresh->currentParent->transform());
}

TEST_F(RegroupTest, WaitDiesWithTheStickman) {
    StickmanController* leader = &First();
    // Members marked as in the crowd ignore the regroup call, so only the new stickman could end
    // the stage.
    old->InTheGang = true;
    leader->InTheGang = true;
    formation->StickmansMoveToGang();
    // The handle turns false when its object is destroyed, whereas the raw pointer would dangle.
    platform::Handle<StickmanController> handle(fresh);
    scene().Destroy(fresh->Object());
    // Longer than the wait measured in the test above, so a wait that outlived its stickman would
    // have fired by now.
    engine.RunFor(1.6f, 0.02f);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(crowd->IsStage());  // nobody came back to end the stage
}

}  // namespace

namespace {

// The last stickman meeting an obstacle, with and without a level that can be lost, before and
// in the run-out.
struct LastMemberCase {
    // Becomes the end of the test's name, so it must be unique and hold only characters the test
    // framework accepts.
    const char* name;
    // The first two flags are the setup; the three after them are the expected outcome.
    bool canFail;
    bool inRunout;
    bool dies;
    bool completed;
    bool failed;
};

class LastMemberTest : public StickmanTest, public ::testing::WithParamInterface<LastMemberCase> {};

TEST_P(LastMemberTest, ObstacleFollowsTheLevelsRule) {
    const LastMemberCase& c = GetParam();
    bool completed = false, failed = false;
    // Both callbacks write to locals by reference, so they must be removed before this function
    // returns. The checks below use EXPECT, which carries on after a failure and so always reaches
    // the removal.
    hub->onLevelCompleted.Add(this, [&](Reusable::Managers::LevelType) { completed = true; });
    hub->onLevelFailed.Add(this, [&] { failed = true; });
    manager->canFail = c.canFail;
    if (c.inRunout) manager->PlayerEnterFinal();
    platform::SceneObject& spinner = scene().CreateObject("Spinner");
    auto& obstacle = spinner.AddComponent<ObstacleController>();
    // Nobody is enrolled, so this is the only member and its death empties the crowd.
    StickmanController& last = First();
    Touch(last, spinner);
    EXPECT_EQ(last.isDead(), c.dies);
    EXPECT_EQ(formation->GetActiveStickman(), c.dies ? 0 : 1);
    // The obstacle closes in all four cases, even when the stickman is spared.
    EXPECT_EQ(obstacle.closeCount, 1);
    EXPECT_EQ(manager->isGameFinished, c.completed || c.failed);
    EXPECT_EQ(completed, c.completed);
    EXPECT_EQ(failed, c.failed);
    hub->onLevelCompleted.Remove(this);
    hub->onLevelFailed.Remove(this);
}

// canFail alone decides whether the last member dies; the run-out only decides how that death
// counts. With canFail set, the same contact fails the level before the run-out and completes it
// during the run-out.
INSTANTIATE_TEST_SUITE_P(
    Rules, LastMemberTest,
    ::testing::Values(LastMemberCase{"Kept", false, false, false, false, false},
                      LastMemberCase{"KeptInTheRunout", false, true, false, false, false},
                      LastMemberCase{"CanFailLoses", true, false, true, false, true},
                      LastMemberCase{"CanFailRunoutWins", true, true, true, true, false}),
    [](const ::testing::TestParamInfo<LastMemberCase>& info) {
        return std::string(info.param.name);
    });

// On a level that can be lost only the crowd's last member ends it; the others fall as always.
TEST_F(StickmanTest, CanFailLevelEndsOnlyWhenTheCrowdEmpties) {
    manager->canFail = true;
    StickmanController& second = Enrol();
    platform::SceneObject& spinner = scene().CreateObject("Spinner");
    spinner.AddComponent<ObstacleController>();
    Touch(First(), spinner);
    EXPECT_TRUE(First().isDead());
    EXPECT_FALSE(manager->isGameFinished);
    // The count goes from 1 to 0 here. Without canFail this second stickman would be spared, as in
    // ObstacleNeverTakesTheLastStickman.
    Touch(second, spinner);
    EXPECT_TRUE(second.isDead());
    EXPECT_TRUE(manager->isGameFinished);
    EXPECT_FALSE(manager->isGameStarted);
}

}  // namespace
