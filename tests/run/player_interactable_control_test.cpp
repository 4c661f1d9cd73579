/*
 * Puts tagged blocks, money pieces and end roads onto the crowd and checks what the contacts
 * change: the level result, the haptic pulses, the money counter and the road count. The fixture
 * builds the rig, money counter, haptics and board and runs two frames before a test body starts.
 * A test then places an object relative to the crowd's current position, steps frames so that
 * physics reports the contact, and reads the shared managers. Results are mostly compared as
 * counts or sums, so a contact that is handled twice shows as a number that is too high.
 */
#include "run/player_interactable_control.h"

#include <string>
#include <vector>

#include "content/templates/economy_templates.h"
#include "content/templates/endgame_templates.h"
#include "content/templates/shooting_templates.h"
#include "economy/money_manager.h"
#include "economy/save_data.h"
#include "endgame/end_road_controller.h"
#include "endgame/high_score_manager.h"
#include "platform/haptics/haptic_service.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween.h"
#include "run_fixture.h"

namespace {

using GameData::SaveData;
using run_testing::Make;
using run_testing::RunTest;

// The crowd rig with its first stickman (its owner carries the contact component), the
// money counter, haptics and a road-count manager following the crowd. Contacts are real:
// objects are put where the crowd owner's box is and the physics step reports them.
class PlayerInteractableControlTest : public RunTest {
protected:
    PlayerInteractableControlTest() {
        // This has to come first: it fills in crowd, which the next line and the board's
        // followObject dereference.
        MakeRigWithFirstStickman();
        control = crowd->Object().GetComponent<PlayerInteractableControl>();
        money = scene().Instantiate(*content::MoneyCounterTemplate()).GetComponent<MoneyManager>();
        scene().Instantiate(*content::HapticsTemplate());
        board = scene()
                    .Instantiate(*content::HighScoreManagerTemplate(12))
                    .GetComponent<HighScoreManager>();
        board->followObject = &crowd->Object();
        // Counts the events instead of setting a flag, so a level that ends twice gives 2 and
        // fails the checks for 1.
        hub->onLevelCompleted.Add(this, [this](Reusable::Managers::LevelType) { ++completed; });
        Frames(2);
    }
    glm::vec3 CrowdAt() const { return crowd->transform().position(); }
    // A solid block with a tag, standing on the crowd owner's box.
    platform::SceneObject& Block(const char* tag, const glm::vec3& offset = glm::vec3(0.0f)) {
        auto& block = scene().CreateObject(tag);
        block.SetTag(tag);
        block.AddComponent<platform::BoxCollider>().SetSize(glm::vec3(0.6f));
        // A 0.6 cube raised by 0.6 spans the heights 0.3 to 0.9 above the crowd's position.
        block.transform().SetPosition(CrowdAt() + glm::vec3(0.0f, 0.6f, 0.0f) + offset);
        return block;
    }
    // An end road without end objects, its trigger over the crowd.
    EndRoadController& Road(int number) {
        content::EndGameSettings settings;
        // Without end objects the road brings nothing else that the crowd could hit, so the tests
        // see the effect of its trigger alone.
        settings.objectsPerRoad = 0;
        auto& copy = scene().Instantiate(*content::EndRoadTemplate(settings), CrowdAt());
        auto* road = copy.GetComponent<EndRoadController>();
        // Set before the next frame is stepped, so the number is in place when the contact is
        // reported.
        road->endroadIndex = number;
        return *road;
    }

    PlayerInteractableControl* control = nullptr;
    MoneyManager* money = nullptr;
    HighScoreManager* board = nullptr;
    int completed = 0;
};

TEST_F(PlayerInteractableControlTest, FindsTheCrowdOwnerOnItsObject) {
    EXPECT_EQ(control->playerController(), crowd);
}

// The road count in storage decides the case, not the road last entered, which is 14 in both.
// Against the board's 12, a stored 12 is no new best and a stored 13 is one.
struct BestCase {
    const char* name;
    float storedRoads;
    bool newBest;
};

class EndObjectCollisionTest : public PlayerInteractableControlTest,
                               public ::testing::WithParamInterface<BestCase> {};

// The board stands beside road 12 (the best to beat); the crowd last entered road 14.
TEST_P(EndObjectCollisionTest, EndsTheLevelWonAndSlidesTheBoardOnlyForANewBest) {
    const BestCase& c = GetParam();
    // Written before the table is spawned and before the contact, so both steps work with this
    // case's value.
    SaveData::SetHighScoreRoads(c.storedRoads);
    EndRoadController& road = Road(14);
    // Moved away before any frame runs, so the trigger never meets the crowd and lastEndRoad is
    // set by hand below. The 40 units also keep the road's z well apart from the table's start, so
    // a slide can be told from standing still.
    road.transform().SetPosition(CrowdAt() + glm::vec3(0.0f, 0.0f, 40.0f));
    crowd->lastEndRoad = &road.Object();
    board->SpawnHighScoreTable();
    platform::Transform& table = board->currentHighScoreTable->transform();
    const float startZ = table.position().z;

    Block("EndGameObj");
    Frames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(manager->isGameFinished);
    EXPECT_EQ(Pulses().back(), platform::HapticFeedback::Failure);
    EXPECT_EQ(crowd->isNewHighScore, c.newBest);
    // At 20 ms a frame, the two frames above and this 0.5 s make about 0.54 s, still short of the
    // 0.6 s wait. The next 0.6 s brings the total to about 1.14 s, by which time the slide must be
    // over.
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(table.position().z, startZ);  // not before 0.6 s
    RunFor(0.6f);
    const float roadZ = road.transform().position().z;
    // The case without a new best waits just as long, so a slide that merely started late would be
    // noticed there too.
    EXPECT_NEAR(table.position().z, c.newBest ? roadZ : startZ, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Bests, EndObjectCollisionTest,
                         ::testing::Values(BestCase{"Equal", 12.0f, false},
                                           BestCase{"Beaten", 13.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerInteractableControlTest, ASecondEndObjectEndsNothingMoreButRepeatsTheHaptic) {
    Block("EndGameObj");
    Frames(2);
    // Taken after the first contact, so the test does not depend on how many pulses came before
    // the second one.
    const auto pulses = Pulses().size();
    // The first block stays where it is. Shifted by 0.3, half its width, the new one still
    // overlaps the crowd and counts as a fresh contact.
    Block("EndGameObj", glm::vec3(0.3f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Pulses().size(), pulses + 1);
}

TEST_F(PlayerInteractableControlTest, MoneyPaysTenAfterItHasShrunkAndOnlyOnce) {
    // Starting from 5 makes the payment visible as a sum: 5 + 10 = 15. A counter that was set to
    // 10 instead of raised would fail.
    money->IncreaseMoney(5.0f);
    platform::SceneObject& piece = scene().Instantiate(*content::MoneyCollectableTemplate(),
                                                       CrowdAt() + glm::vec3(0, 0.6f, 0));
    // The piece is gone once it has paid, so the reference must not be used after that point. The
    // handle can still be asked, and it turns false when its object no longer exists.
    platform::Handle<platform::SceneObject> handle(&piece);
    Frames(2);
    EXPECT_FLOAT_EQ(money->currentMoney, 5.0f);  // not at the contact
    EXPECT_LT(piece.transform().localScale().x, 1.0f);
    // Leaves and touches again while shrinking: still one payment.
    piece.transform().SetPosition(CrowdAt() + glm::vec3(0.0f, 0.6f, 5.0f));
    // One frame for each move lets physics see the piece leave and then touch again. With both
    // moves in one frame there would be no second contact to test.
    Frames(1);
    piece.transform().SetPosition(CrowdAt() + glm::vec3(0.0f, 0.6f, 0.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(money->currentMoney, 5.0f);
    // About 0.28 s after the piece was placed the shrinking is over. A payment for each touch
    // would give 25 here, not 15.
    RunFor(0.2f);
    EXPECT_FLOAT_EQ(money->currentMoney, 15.0f);
    EXPECT_FLOAT_EQ(SaveData::MoneyValue(), 15.0f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(completed, 0);
}

// A piece of a stack that was just hit still hops when it drops onto the crowd: it pays too.
TEST_F(PlayerInteractableControlTest, HoppingMoneyPiecePaysLikeAnyOther) {
    platform::SceneObject& piece = scene().Instantiate(*content::MoneyCollectableTemplate(),
                                                       CrowdAt() + glm::vec3(0, 3.0f, 0));
    platform::tween::LocalMoveY(piece.transform(), 3.25f, 0.5f)
        .SetLoops(1, platform::tween::LoopType::Yoyo);
    Frames(1);
    // The 0.5 s hop is one frame old, so the contact meets a piece that already has a tween
    // running on it. The check comes about 0.26 s later, before the upward half of the hop would
    // have ended, so the payment cannot be waiting for the hop.
    piece.transform().SetPosition(CrowdAt() + glm::vec3(0, 0.6f, 0));
    Frames(2);
    RunFor(0.22f);
    EXPECT_FLOAT_EQ(money->currentMoney, 10.0f);
}

TEST_F(PlayerInteractableControlTest, EachEndRoadCountsOnce) {
    EndRoadController& road = Road(1);
    Frames(2);
    EXPECT_TRUE(road.isPlayerEnter);
    EXPECT_EQ(crowd->lastEndRoad.Get(), &road.Object());
    ASSERT_TRUE(board->currentHighScoreTable);
    platform::SceneObject* table = board->currentHighScoreTable.Get();
    EXPECT_EQ(board->currentScore, 1);
    // Takes the trigger off the crowd for two frames and then brings it back, which makes a second
    // entry into the same road. The score has to stay at 1.
    road.transform().SetPosition(CrowdAt() + glm::vec3(0.0f, 0.0f, 30.0f));
    Frames(2);
    road.transform().SetPosition(CrowdAt());
    Frames(2);
    EXPECT_EQ(board->currentScore, 1);

    // The first road still lies over the crowd, so the score may rise by one for the new road and
    // by nothing for the old one.
    EndRoadController& second = Road(2);
    Frames(2);
    EXPECT_EQ(board->currentScore, 2);
    EXPECT_EQ(board->currentHighScoreTable.Get(), table);  // one board per run
    EXPECT_EQ(crowd->lastEndRoad.Get(), &second.Object());
}

// Covers both kinds of contact: two triggers, 3 units wide and centred on the crowd, and then a
// solid block with a tag that has no meaning here.
TEST_F(PlayerInteractableControlTest, OtherTriggersAndTagsDoNothing) {
    for (const char* tag : {"FinishLine", "Untagged"}) {
        auto& trigger = scene().CreateObject(tag);
        trigger.SetTag(tag);
        auto& box = trigger.AddComponent<platform::BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize(glm::vec3(3.0f));
        trigger.transform().SetPosition(CrowdAt());
    }
    Block("Untagged", glm::vec3(0.0f, 0.0f, 0.2f));
    Frames(3);
    EXPECT_EQ(board->currentScore, 0);
    EXPECT_FALSE(board->currentHighScoreTable);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(money->currentMoney, 0.0f);
}

}  // namespace
