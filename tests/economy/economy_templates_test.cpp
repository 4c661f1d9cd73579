/*
 * Builds a small scene from the haptics, money counter and upgrade panel templates and checks that
 * they find each other without further wiring. The stored balance and level, the config and the
 * save system are put in place first, then the templates are copied in and one frame runs. After
 * that the singletons must be the copied components, and a single click carries through the price,
 * the stored level, the texts and the haptic service.
 */
#include "content/templates/economy_templates.h"

#include <gtest/gtest.h>

#include "economy/money_manager.h"
#include "economy/save_data.h"
#include "economy/upgrade_manager.h"
#include "feedback/haptic_manager.h"
#include "frame/game_config_behaviour.h"
#include "frame/save_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/haptics/haptic_service.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace {

// The economy templates copied into a level-two scene come up wired: the counter shows the
// balance, the panel is shown and a click buys with both haptic pulses.
TEST(EconomyTemplates, CopiedIntoASceneTheyWorkTogether) {
    platform::Engine engine;
    // Balance and level are stored before the first frame, because the counter and the panel pick
    // them up when they start.
    GameData::SaveData::SetMoneyValue(150.0f);
    engine.prefs().SetInt("CURRENT_LEVEL", 2);
    auto& scene = engine.scene();
    auto& config =
        scene.CreateObject("Config").AddComponent<Reusable::Managers::GameConfigBehaviour>();
    // The first upgrade costs 100 and the maximum is 5, so from 150 one purchase at level 1 goes
    // through and leaves 50 with level 2 showing.
    config.upgradeConfig.addMemberUpgradeInitialPrice = 100;
    config.upgradeConfig.addMemberUpgradePriceIncrease = 50;
    config.upgradeConfig.addMemberUpgradeMaxLevel = 5;
    scene.CreateObject("Save").AddComponent<Reusable::Save::SaveSystem>();
    scene.Instantiate(*content::HapticsTemplate(0.25f));
    auto& counter = scene.Instantiate(*content::MoneyCounterTemplate());
    auto& panelRoot = scene.Instantiate(*content::UpgradePanelTemplate());
    engine.Tick(0.02f);

    ASSERT_NE(General::HapticManager::instance(), nullptr);
    EXPECT_EQ(General::HapticManager::instance()->mainTime, 0.25f);
    MoneyManager* money = counter.GetComponent<MoneyManager>();
    ASSERT_EQ(MoneyManager::Instance(), money);
    EXPECT_EQ(money->moneyText->text(), "150");

    UpgradeManager* upgrades = panelRoot.GetComponent<UpgradeManager>();
    ASSERT_EQ(UpgradeManager::instance(), upgrades);
    EXPECT_TRUE(upgrades->upgradePanel->activeSelf());
    EXPECT_EQ(upgrades->addMemberUpgradeLevelText->text(), "Level 1");
    // The haptic service is shared and may already hold pulses from start-up; clearing it makes
    // the count of two below belong to the click alone.
    platform::HapticService::Shared().headless()->Clear();
    EXPECT_TRUE(upgrades->addMemberButton->Click());
    EXPECT_EQ(upgrades->addMemberUpgradeLevelText->text(), "Level 2");
    EXPECT_EQ(upgrades->moneyText->text(), "50");
    EXPECT_EQ(platform::HapticService::Shared().headless()->pulses().size(), 2u);
}

}  // namespace
