// Loading, advancing and resetting the stored level counters.
#include <gtest/gtest.h>

#include <limits>

#include "frame_fixture.h"

namespace frame_testing {
namespace {

using Reusable::Managers::LevelType;
using Reusable::Save::SaveSystem;

// Uses the fixture with preferences on disk, so a test can reopen them and check what was really
// written, apart from the values held in memory.
class SaveSystemTest : public DiskFrameTest {
protected:
    // Must be called before the save system is made, because the counters are loaded on its
    // creation.
    void Store(int current, int type0, int type1, int type2) {
        prefs().SetInt("CURRENT_LEVEL", current);
        prefs().SetInt("GAME_TYPE_0", type0);
        prefs().SetInt("GAME_TYPE_1", type1);
        prefs().SetInt("GAME_TYPE_2", type2);
    }
};

// No key has been stored, so the values come from the defaults and not from a file.
TEST_F(SaveSystemTest, FirstLaunchStartsEveryCounterAtOne) {
    auto& save = MakeHubAndSave();
    EXPECT_EQ(save.currentLevel, 1);
    EXPECT_EQ(save.currentLevelsForEachGameType, (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(save.levelCountIncreased);
}

// Each row starts from global 5 and kinds 3, 7, 2. The global counter always becomes 6, and just
// the completed kind moves, for example 7 to 8 for LevelType_2.
TEST_F(SaveSystemTest, CompletionAdvancesTheGlobalAndTheCompletedKindOnDisk) {
    struct Case {
        LevelType type;
        int type0, type1, type2;
    };
    const Case cases[] = {
        {Reusable::Managers::LevelType_1, 4, 7, 2},
        {Reusable::Managers::LevelType_2, 3, 8, 2},
        {Reusable::Managers::LevelType_3, 3, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Written again for each row because the previous completion changed the stored values.
        Store(5, 3, 7, 2);
        auto& save = MakeHubAndSave();
        Reusable::Actions::GameFlowActions::Instance()->LevelCompleted(c.type);

        EXPECT_EQ(save.currentLevel, 6);
        EXPECT_TRUE(save.levelCountIncreased);
        EXPECT_EQ(save.currentLevelsForEachGameType, (std::vector<int>{3, 7, 2}))
            << "the loaded list keeps its values until the next scene";
        auto disk = Reopen();
        // The fallback of -1 can't be a valid counter, so a key that was never written shows up as
        // a failure.
        EXPECT_EQ(disk.GetInt("CURRENT_LEVEL", -1), 6);
        EXPECT_EQ(disk.GetInt("GAME_TYPE_0", -1), c.type0);
        EXPECT_EQ(disk.GetInt("GAME_TYPE_1", -1), c.type1);
        EXPECT_EQ(disk.GetInt("GAME_TYPE_2", -1), c.type2);

        scene().Unload();
    }
}

// The stored -5 and 0 both load as 1. At the other end the counter stays at the largest int,
// because adding one would overflow a signed value.
TEST_F(SaveSystemTest, CountersStayWithinOneAndTheLargestIntWhenReadAndAdvanced) {
    constexpr int kMax = std::numeric_limits<int>::max();
    Store(kMax, kMax, -5, 0);
    auto& save = MakeHubAndSave();
    EXPECT_EQ(save.currentLevelsForEachGameType, (std::vector<int>{kMax, 1, 1}))
        << "a counter below 1 reads as the first level";
    Reusable::Actions::GameFlowActions::Instance()->LevelCompleted(Reusable::Managers::LevelType_1);
    EXPECT_EQ(save.currentLevel, kMax) << "a win must not wrap the counter to a negative level";
    auto disk = Reopen();
    EXPECT_EQ(disk.GetInt("CURRENT_LEVEL", -1), kMax);
    EXPECT_EQ(disk.GetInt("GAME_TYPE_0", -1), kMax);
}

// The global counter is advanced in memory, so two wins take it from 2 to 4. The kind counter is
// stored as the loaded value plus one, and the loaded list doesn't change, so both wins write 2 +
// 1 = 3.
TEST_F(SaveSystemTest, SecondCompletionInOneSceneStoresFromTheLoadedKindCounter) {
    Store(2, 2, 1, 1);
    auto& save = MakeHubAndSave();
    auto* hub = Reusable::Actions::GameFlowActions::Instance();
    hub->LevelCompleted(Reusable::Managers::LevelType_1);
    hub->LevelCompleted(Reusable::Managers::LevelType_1);
    EXPECT_EQ(save.currentLevel, 4);
    EXPECT_EQ(prefs().GetInt("CURRENT_LEVEL"), 4);
    EXPECT_EQ(prefs().GetInt("GAME_TYPE_0"), 3);
}

// The failure is raised while the save system is still enabled and the completion after it is
// disabled, so each reason for not storing is tested by itself. The missing keys also show that
// loading defaults writes nothing.
TEST_F(SaveSystemTest, FailureAndDisabledSaveSystemStoreNothing) {
    auto& save = MakeHubAndSave();
    auto* hub = Reusable::Actions::GameFlowActions::Instance();
    hub->LevelFailed();
    save.SetEnabled(false);
    hub->LevelCompleted(Reusable::Managers::LevelType_1);

    EXPECT_EQ(save.currentLevel, 1);
    EXPECT_FALSE(prefs().HasKey("CURRENT_LEVEL"));
    EXPECT_FALSE(prefs().HasKey("GAME_TYPE_0"));
}

TEST_F(SaveSystemTest, QuitWithResetDeletesTheCountersAndTheNextLaunchStartsAtOne) {
    Store(9, 4, 5, 6);
    // A key that is not a level counter, stored to show that the reset deletes chosen keys and
    // does not wipe the preferences.
    prefs().SetInt("displayStartCanvas", -1);
    auto& save = MakeHubAndSave();
    save.resetSaveFile = true;

    engine.Quit();
    for (const char* key : {"CURRENT_LEVEL", "GAME_TYPE_0", "GAME_TYPE_1", "GAME_TYPE_2"}) {
        EXPECT_FALSE(prefs().HasKey(key)) << key;
    }
    EXPECT_TRUE(prefs().HasKey("displayStartCanvas")) << "only the counters go";
    const auto messages = engine.log().Messages();
    ASSERT_FALSE(messages.empty());
    // The success message has to be the last one logged, which places it at the end of the reset.
    EXPECT_EQ(messages.back().text, "Reset save file successful!");

    // Unloading and building a new hub and save system stands in for the next launch, which finds
    // no keys and starts at 1.
    scene().Unload();
    auto& next = MakeHubAndSave();
    EXPECT_EQ(next.currentLevel, 1);
}

// The reset flag is left untouched, so quitting must keep the stored values.
TEST_F(SaveSystemTest, QuitWithoutResetKeepsTheCounters) {
    Store(9, 4, 5, 6);
    MakeHubAndSave();
    engine.Quit();
    EXPECT_EQ(prefs().GetInt("CURRENT_LEVEL"), 9);
    EXPECT_EQ(prefs().GetInt("GAME_TYPE_2"), 6);
}

}  // namespace
}  // namespace frame_testing
