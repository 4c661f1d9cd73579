// Level choice of the three level managers, and the level manager's set-up on creation.
#include "frame/level_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "frame/level2_manager.h"
#include "frame/level3_manager.h"
#include "frame_fixture.h"

namespace frame_testing {
namespace {

using Reusable::Actions::GameFlowActions;
using Reusable::Managers::Level2Manager;
using Reusable::Managers::Level3Manager;
using Reusable::Managers::LevelManager;
using Reusable::Managers::LevelType;
using Reusable::Managers::LevelType1;

// The index is the sole content, so the number read back from currentLevelType1Content tells which
// list entry was chosen.
std::shared_ptr<const LevelType1> Level(int index) {
    return std::make_shared<const LevelType1>(LevelType1{index});
}

// allLevels play level indices 0, 1, 2; repeatLevels play 100 and 101.
template <class Manager>
void FillLists(Manager& m) {
    // The two lists use separate number ranges, so a chosen index also tells which list it came
    // from.
    m.allLevels = {Level(0), Level(1), Level(2)};
    m.repeatLevels = {Level(100), Level(101)};
}

// Makes any of the three manager kinds under equal conditions, so their level choice can be
// compared by index.
class LevelManagerTest : public FrameTest {
protected:
    // Builds hub, save system and a manager with its creator; `setup` runs before creation.
    template <class Manager>
    Manager& MakeManager(const std::function<void(Manager&)>& setup = nullptr) {
        using Creator =
            std::remove_pointer_t<decltype(std::declval<Manager&>().levelCreator.Get())>;
        // Hub and save system must exist before the manager, which picks its level from the loaded
        // counter during its own creation. Stored values therefore have to be written before this
        // helper is called.
        MakeHubAndSave();
        // Creation is held back while this scope is open. It closes when the function returns,
        // after the creator, the lists and the setup changes are in place; without it the manager
        // would choose from empty lists.
        platform::BuildScope build(scene());
        auto& object = scene().CreateObject("LevelManager");
        // Creator is derived from the type levelCreator points to, so each manager kind gets its
        // matching creator without naming it at the call.
        auto& creator = object.AddComponent<Creator>();
        auto& manager = object.AddComponent<Manager>();
        manager.levelCreator = &creator;
        FillLists(manager);
        if (setup) setup(manager);
        return manager;
    }
    template <class Manager>
    int ChosenFor(int counter) {
        // GAME_TYPE_0 is the counter used when levelType is left at its default. It is written
        // first because the save system made inside MakeManager loads it.
        prefs().SetInt("GAME_TYPE_0", counter);
        const int chosen = MakeManager<Manager>().currentLevelType1Content.levelIndex;
        // The index is copied out before the unload, since the manager goes away with its scene.
        // Unloading lets the next call build a fresh hub, save system and manager.
        scene().Unload();
        return chosen;
    }
    // Builds a manager (optionally in test mode) and counts the level-created raises it makes.
    template <class Manager>
    int Chosen(bool testMode) {
        // Starts from zero on each call, so the caller can expect exactly one raise. The scene
        // stays loaded and the caller has to unload it.
        created = 0;
        auto& manager = MakeManager<Manager>([&](Manager& m) {
            // Subscribing inside the setup is the one moment that works: the hub already exists,
            // and the manager has not yet been created, so its raise during creation is still
            // counted.
            GameFlowActions::Instance()->onLevelCreated.Add(&created, [this] { ++created; });
            m.testMode = testMode;
            // The test level is assigned in both modes, so testMode alone decides whether 42 is
            // chosen.
            m.levelType1ToTest = Level(42);
        });
        return manager.currentLevelType1Content.levelIndex;
    }
    int created = 0;
};

// One counter value with the level index expected from each group of managers; the two groups read
// the same counter differently.
struct ChoiceCase {
    int counter;
    int levelManager;   // level index chosen by LevelManager
    int otherManagers;  // level index chosen by Level2Manager and Level3Manager
};

// In these rows LevelManager plays allLevels[counter - 1] up to counter 3, while the other two
// play allLevels[counter] below 3. Past that, both use repeatLevels[counter % 2]: counter 3
// already gives 101 for the others, and counter 4 gives 100 for all three.
TEST_F(LevelManagerTest, ChoiceByCounterForAllThreeManagers) {
    const ChoiceCase cases[] = {
        {1, 0, 1},     {2, 1, 2},     {3, 2, 101},   {4, 100, 100},
        {5, 101, 101}, {6, 100, 100}, {7, 101, 101},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(ChosenFor<LevelManager>(c.counter), c.levelManager);
        EXPECT_EQ(ChosenFor<Level2Manager>(c.counter), c.otherManagers);
        EXPECT_EQ(ChosenFor<Level3Manager>(c.counter), c.otherManagers);
    }
}

// Nothing is stored, so the counter reads as 1 and LevelManager takes allLevels[0].
TEST_F(LevelManagerTest, FirstLaunchPlaysTheFirstLevel) {
    EXPECT_EQ(MakeManager<LevelManager>().currentLevelType1Content.levelIndex, 0);
}

// LevelType_3 reads GAME_TYPE_2, whose value 3 gives index 2. Had the manager used GAME_TYPE_0,
// the result would have been 0.
TEST_F(LevelManagerTest, LevelTypeSelectsItsOwnCounter) {
    prefs().SetInt("GAME_TYPE_0", 1);
    prefs().SetInt("GAME_TYPE_2", 3);
    auto& manager = MakeManager<LevelManager>(
        [](LevelManager& m) { m.levelType = Reusable::Managers::LevelType_3; });
    EXPECT_EQ(manager.currentLevelType1Content.levelIndex, 2);
}

// Test mode replaces the level that is played but not the counting: a completion still moves both
// the kind counter and the global counter from 2 to 3.
TEST_F(LevelManagerTest, TestModePlaysTheTestLevelAndCompletionsStillCount) {
    prefs().SetInt("GAME_TYPE_0", 2);
    prefs().SetInt("CURRENT_LEVEL", 2);
    auto& manager = MakeManager<LevelManager>([](LevelManager& m) {
        m.testMode = true;
        m.levelType1ToTest = Level(42);
    });
    EXPECT_EQ(manager.currentLevelType1Content.levelIndex, 42);

    Reusable::Actions::GameFlowActions::Instance()->LevelCompleted(manager.levelType);
    EXPECT_EQ(prefs().GetInt("GAME_TYPE_0"), 3);
    EXPECT_EQ(prefs().GetInt("CURRENT_LEVEL"), 3);
}

// Built by hand instead of through MakeManager, so the listener is on the hub before the manager
// exists and the creation can be observed from outside.
TEST_F(LevelManagerTest, CreationLogsTheCreatorReminderRaisesCreatedAndTracksStart) {
    auto& hub = MakeHub();
    int created = 0;
    hub.onLevelCreated.Add(&created, [&created] { ++created; });
    Make<Reusable::Save::SaveSystem>(scene(), "SaveSystem");
    LevelManager* manager = nullptr;
    {
        // Closing this block ends the scope and triggers creation, so the checks on the raise and
        // the reminder have to follow the brace. The pointer is declared outside to outlive it.
        platform::BuildScope build(scene());
        auto& object = scene().CreateObject("LevelManager");
        auto& creator = object.AddComponent<Reusable::Managers::LevelCreator>();
        manager = &object.AddComponent<LevelManager>();
        manager->levelCreator = &creator;
        FillLists(*manager);
    }
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(engine.log().ContainsWarning(
        "Your create level logic here:Spawning prefabsPre-calculating variables etc."));
    EXPECT_FALSE(manager->levelStarted);

    // The manager follows the hub's event: levelStarted turns true while the completed and
    // game-over flags stay false.
    hub.LevelStarted();
    EXPECT_TRUE(manager->levelStarted);
    EXPECT_FALSE(manager->levelCompleted);
    EXPECT_FALSE(manager->gameOver);
}

// Every manager kind runs the same creation step: choice, its creator's reminder, level
// created; test mode wins over the counter for each of them.
TEST_F(LevelManagerTest, EveryManagerCreatesRaisesCreatedOnceAndHonoursTestMode) {
    // The managers are distinct template arguments, so each row wraps its call in a function to
    // let one loop drive them all.
    const struct {
        const char* name;
        std::function<int(bool)> make;  // returns the chosen level index
    } cases[] = {
        {"LevelManager", [this](bool test) { return Chosen<LevelManager>(test); }},
        {"Level2Manager", [this](bool test) { return Chosen<Level2Manager>(test); }},
        {"Level3Manager", [this](bool test) { return Chosen<Level3Manager>(test); }},
    };
    for (const auto& c : cases) {
        for (bool testMode : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (testMode ? " test mode" : ""));
            // Counter 5 is past the three entries of allLevels, so normal mode must give 101 for
            // all managers and test mode must give 42.
            prefs().SetInt("GAME_TYPE_0", 5);
            // The warnings are compared as a complete list, so exactly one reminder per creation
            // is required and earlier passes must leave none behind.
            engine.log().Clear();
            const int chosen = c.make(testMode);
            EXPECT_EQ(created, 1);
            EXPECT_EQ(engine.log().Warnings(),
                      (std::vector<std::string>{"Your create level logic here:Spawning "
                                                "prefabsPre-calculating variables etc."}));
            EXPECT_EQ(chosen, testMode ? 42 : 101) << "counter 5 plays repeatLevels[1]";
            scene().Unload();
        }
    }
}

// The hub, the save system and a Level2Manager are present, so an empty listener list shows that
// none of them subscribes to level started.
TEST_F(LevelManagerTest, OtherManagersDoNotListenToLevelStarted) {
    auto& manager = MakeManager<Level2Manager>();
    (void)manager;
    EXPECT_FALSE(Reusable::Actions::GameFlowActions::Instance()->onLevelStarted.HasListeners());
}

}  // namespace
}  // namespace frame_testing
