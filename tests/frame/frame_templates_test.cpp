// The frame template of a level scene: its managers come up in the order they rely on.
#include "content/templates/frame_templates.h"

#include <gtest/gtest.h>

#include "frame/analytics_manager.h"
#include "frame/level_loader.h"
#include "frame/level_manager.h"
#include "frame/settings_manager.h"
#include "frame_fixture.h"

namespace frame_testing {
namespace {

using FrameTemplatesTest = FrameTest;

TEST_F(FrameTemplatesTest, LevelFrameChoosesTheLevelOfTheStoredCounter) {
    // The counter starts at one while the list starts at zero: 2 selects allLevels[1], whose
    // levelIndex is 1. It has to be stored before the template is instantiated, since the level is
    // chosen as the managers come up.
    prefs().SetInt("GAME_TYPE_0", 2);
    content::LevelFrameSetup setup;
    for (int i = 0; i < 3; ++i) {
        setup.allLevels.push_back(std::make_shared<const Reusable::Managers::LevelType1>(
            Reusable::Managers::LevelType1{i}));
    }
    // The repeat list holds only index 2, so a result of 1 must have come from allLevels.
    setup.repeatLevels = {setup.allLevels[2]};
    scene().Instantiate(*content::LevelFrameTemplate(setup));

    auto* manager = Reusable::Managers::LevelManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->currentLevelType1Content.levelIndex, 1);
    ASSERT_NE(Reusable::Managers::LevelLoader::Instance(), nullptr);
    EXPECT_TRUE(Reusable::Managers::LevelLoader::Instance()->preventLoadOnAwake);
    EXPECT_NE(Reusable::Managers::AnalyticsManager::Instance(), nullptr);
    EXPECT_EQ(engine.targetFrameRate(), 300);

    // The test subscribes nothing itself, so the flag shows that the template's level manager
    // already listens to its hub.
    Reusable::Actions::GameFlowActions::Instance()->LevelStarted();
    EXPECT_TRUE(manager->levelStarted);
}

}  // namespace
}  // namespace frame_testing
