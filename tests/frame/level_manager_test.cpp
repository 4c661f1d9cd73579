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

using Reusable::Managers::Level2Manager;
using Reusable::Managers::Level3Manager;
using Reusable::Managers::LevelManager;
using Reusable::Managers::LevelType;
using Reusable::Managers::LevelType1;

std::shared_ptr<const LevelType1> Level(int index) {
    return std::make_shared<const LevelType1>(LevelType1{index});
}

// allLevels play level indices 0, 1, 2; repeatLevels play 100 and 101.
template <class Manager>
void FillLists(Manager& m) {
    m.allLevels = {Level(0), Level(1), Level(2)};
    m.repeatLevels = {Level(100), Level(101)};
}

class LevelManagerTest : public FrameTest {
protected:
    // Builds hub, save system and a manager with its creator; `setup` runs before creation.
    template <class Manager>
    Manager& MakeManager(const std::function<void(Manager&)>& setup = nullptr) {
        using Creator =
            std::remove_pointer_t<decltype(std::declval<Manager&>().levelCreator.Get())>;
        MakeHubAndSave();
        platform::BuildScope build(scene());
        auto& object = scene().CreateObject("LevelManager");
        auto& creator = object.AddComponent<Creator>();
        auto& manager = object.AddComponent<Manager>();
        manager.levelCreator = &creator;
        FillLists(manager);
        if (setup) setup(manager);
        return manager;
    }
    template <class Manager>
    int ChosenFor(int counter) {
        prefs().SetInt("GAME_TYPE_0", counter);
        const int chosen = MakeManager<Manager>().currentLevelType1Content.levelIndex;
        scene().Unload();
        return chosen;
    }
};

struct ChoiceCase {
    int counter;
    int levelManager;   // level index chosen by LevelManager
    int otherManagers;  // level index chosen by Level2Manager and Level3Manager
};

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

TEST_F(LevelManagerTest, FirstLaunchPlaysTheFirstLevel) {
    EXPECT_EQ(MakeManager<LevelManager>().currentLevelType1Content.levelIndex, 0);
}

TEST_F(LevelManagerTest, LevelTypeSelectsItsOwnCounter) {
    prefs().SetInt("GAME_TYPE_0", 1);
    prefs().SetInt("GAME_TYPE_2", 3);
    auto& manager = MakeManager<LevelManager>(
        [](LevelManager& m) { m.levelType = Reusable::Managers::LevelType_3; });
    EXPECT_EQ(manager.currentLevelType1Content.levelIndex, 2);
}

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

TEST_F(LevelManagerTest, CreationLogsTheCreatorReminderRaisesCreatedAndTracksStart) {
    auto& hub = MakeHub();
    int created = 0;
    hub.onLevelCreated.Add(&created, [&created] { ++created; });
    Make<Reusable::Save::SaveSystem>(scene(), "SaveSystem");
    LevelManager* manager = nullptr;
    {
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

    hub.LevelStarted();
    EXPECT_TRUE(manager->levelStarted);
    EXPECT_FALSE(manager->levelCompleted);
    EXPECT_FALSE(manager->gameOver);
}

TEST_F(LevelManagerTest, OtherManagersDoNotListenToLevelStarted) {
    auto& manager = MakeManager<Level2Manager>();
    (void)manager;
    EXPECT_FALSE(Reusable::Actions::GameFlowActions::Instance()->onLevelStarted.HasListeners());
}

}  // namespace
}  // namespace frame_testing
