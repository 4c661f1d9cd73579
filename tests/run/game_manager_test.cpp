/*
 * Checks the run's life cycle: the short lock before a touch can start it, the drag measured while
 * a finger is down, the single end of a level, and what a new manager resets or builds. Touches
 * are made by calling the manager directly, while pointer positions go through the engine's input
 * and need a frame to apply. GameStartAction is static, so it outlives a manager and its listeners
 * are shared between scenes.
 */
#include "run/game_manager.h"

#include <string>
#include <vector>

#include "economy/incremental_manager.h"
#include "run_fixture.h"

namespace {

using run_testing::RunTest;

class GameManagerTest : public RunTest {
protected:
    GameManagerTest() {
        // The address of starts is the key of this subscription. The list records both the number
        // of announcements and their values.
        GameManager::GameStartAction.Add(&starts, [this](bool open) { starts.push_back(open); });
    }
    // Feeds a pointer position and runs one frame so the input applies.
    void PointerAt(glm::vec2 pixels) {
        engine.input().FeedPointerMove(pixels);
        Frames(1);
    }
    std::vector<bool> starts;
};

// The first touch at 0.05 s falls inside the lock; the second comes at 0.05 + 0.07 = 0.12 s, just
// past it. The early touch is not remembered, so a new one is needed.
TEST_F(GameManagerTest, StartLockHoldsForTheFirstTenthOfASecond) {
    RunFor(0.05f);
    manager->TouchDown();
    EXPECT_FALSE(manager->isGameStarted);
    EXPECT_TRUE(starts.empty());
    manager->TouchUp();
    RunFor(0.07f);
    manager->TouchDown();
    EXPECT_TRUE(manager->isGameStarted);
    EXPECT_EQ(starts, std::vector<bool>{true});
    manager->TouchUp();
    manager->TouchDown();  // a second touch of a running game starts nothing
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(GameManagerTest, DiffIsTheFingerMovementOfThisFrame) {
    const glm::vec2 start(540.0f, 900.0f);
    // Diff is in world units and the pointer in pixels, so the test measures how much world x one
    // pixel covers. If that were 0.01, pixelsPerUnit would be 100, and a move of 100 pixels would
    // have to give a Diff.x of 1.
    const glm::vec3 unit = camera->ScreenToWorldPoint(glm::vec3(start + glm::vec2(1, 0), 0)) -
                           camera->ScreenToWorldPoint(glm::vec3(start, 0));
    const float pixelsPerUnit = 1.0f / unit.x;
    PointerAt(start);
    manager->TouchDown();
    Frames(1);
    EXPECT_EQ(manager->Diff, glm::vec3(0.0f));  // held still
    PointerAt(start + glm::vec2(pixelsPerUnit, 0.0f));
    EXPECT_NEAR(manager->Diff.x, 1.0f, 1e-3f);
    EXPECT_NEAR(manager->Diff.y, 0.0f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(manager->Diff.x, 0.0f, 1e-5f);  // moved once, then still
    PointerAt(start);
    // Lifting the finger clears Diff but leaves firstPos as it was, so the value is saved just
    // before TouchUp.
    const glm::vec3 kept = manager->firstPos;
    manager->TouchUp();
    EXPECT_EQ(manager->Diff, glm::vec3(0.0f));
    EXPECT_EQ(manager->firstPos, kept);
    PointerAt(start + glm::vec2(300.0f, 0.0f));
    EXPECT_EQ(manager->Diff, glm::vec3(0.0f));  // no finger, no drag
}

struct LevelEndCase {
    bool firstWon;
    std::vector<std::string> expected;
};

TEST_F(GameManagerTest, LevelEndsOnceAfterTheLevelEventListeners) {
    const LevelEndCase cases[] = {
        {true, {"completed 0", "start false"}},
        {false, {"failed", "start false"}},
    };
    // Both rounds use the same manager, so its flags are put back by hand before each one. The
    // listeners refer to a vector that lives for one round and must be removed before it goes
    // away.
    for (const auto& c : cases) {
        std::vector<std::string> events;
        hub->onLevelCompleted.Add(&events, [&events](Reusable::Managers::LevelType type) {
            events.push_back("completed " + std::to_string(static_cast<int>(type)));
        });
        hub->onLevelFailed.Add(&events, [&events] { events.push_back("failed"); });
        GameManager::GameStartAction.Add(&events, [&events](bool open) {
            events.push_back(std::string("start ") + (open ? "true" : "false"));
        });
        manager->isGameFinished = false;
        manager->isGameStarted = true;
        manager->LevelEnd(c.firstWon);
        // Calls again with the opposite result: if the second call acted, both a completed and a
        // failed event would be in the list.
        manager->LevelEnd(!c.firstWon);
        EXPECT_EQ(events, c.expected) << c.firstWon;
        EXPECT_TRUE(manager->isGameFinished);
        EXPECT_FALSE(manager->isGameStarted);
        hub->onLevelCompleted.Remove(&events);
        hub->onLevelFailed.Remove(&events);
        GameManager::GameStartAction.Remove(&events);
    }
}

TEST_F(GameManagerTest, FinishedOrFinalLevelNeverStartsTheRun) {
    // Waits past the start lock first, so that the refused touch is due to the final state and not
    // to the lock.
    RunFor(0.12f);
    manager->PlayerEnterFinal();
    manager->TouchDown();
    EXPECT_FALSE(manager->isGameStarted);
    EXPECT_TRUE(manager->IsFinalState());
    EXPECT_TRUE(starts.empty());
}

TEST_F(GameManagerTest, NewManagerDropsTheOldScenesSubscribers) {
    // Makes sure the fixture's listener is there beforehand; without it the check after the second
    // manager would pass even if nothing had been dropped.
    ASSERT_TRUE(GameManager::GameStartAction.HasListeners());
    auto& second = run_testing::Make<GameManager>(scene(), "GameManager2");
    EXPECT_FALSE(GameManager::GameStartAction.HasListeners());
    EXPECT_EQ(GameManager::Instance(), &second);
}

TEST_F(GameManagerTest, BuildsTheLayoutOfTheChosenLevel) {
    // With a single level in the list the choice can only fall on Level0, whatever the saved
    // progress is.
    auto& second = run_testing::Make<GameManager>(scene(), "GameManager2", [](GameManager& m) {
        m.levels.push_back(platform::MakeTemplate("Level0", [](platform::SceneObject&) {}));
    });
    ASSERT_TRUE(second.currentLevelObject);
    EXPECT_EQ(second.currentLevelObject->name(), "Level0");
    EXPECT_TRUE(second.currentLevelObject->activeSelf());
}

}  // namespace

namespace {

// The touch that starts the run puts the upgrade buttons away, before anyone hears the start;
// touches that start nothing leave them.
TEST_F(GameManagerTest, StartingTouchHidesTheUpgradeButtonsBeforeTheStart) {
    auto& panel = scene().CreateObject("Panel").AddComponent<platform::Animator>();
    auto& upgrades = run_testing::Make<IncrementalManager>(
        scene(), "Upgrades", [&panel](IncrementalManager& m) { m._animator = &panel; });
    // Starts at -1 so that a listener that did not run can be told from one that ran before the
    // buttons were hidden, which would store 0.
    int hiddenAtStart = -1;
    GameManager::GameStartAction.Add(&hiddenAtStart, [&](bool) {
        hiddenAtStart = panel.TriggerCount(IncrementalManager::DeactivateButtons);
    });
    RunFor(0.05f);
    manager->TouchDown();  // locked
    manager->TouchUp();
    EXPECT_EQ(panel.TriggerCount(IncrementalManager::DeactivateButtons), 0);
    RunFor(0.07f);
    manager->TouchDown();
    manager->TouchUp();
    manager->TouchDown();  // running: nothing more
    EXPECT_EQ(panel.TriggerCount(IncrementalManager::DeactivateButtons), 1);
    EXPECT_EQ(hiddenAtStart, 1);
    // The listener writes to a local variable, and the static action would keep it after the test
    // returns.
    GameManager::GameStartAction.Remove(&hiddenAtStart);
    (void)upgrades;
}

}  // namespace
