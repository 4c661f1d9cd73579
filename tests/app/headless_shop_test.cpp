// The bot's shopping before a run, on a bare track: the report counts the upgrades that were
// bought, not the presses on the buttons.
#include <gtest/gtest.h>

#include <memory>

#include "app/headless_game.h"
#include "content/bare_tracks.h"
#include "content/content_loader.h"
#include "economy/incremental_manager.h"
#include "economy/save_data.h"

namespace {

// Levels gained over every upgrade the shop can raise (the incremental items and the upgrade
// panel's two); each starts at level 1 in a fresh store.
int LevelsGained() {
    int total = GameData::SaveData::AddMemberUpgradeLevel() - 1 +
                GameData::SaveData::IncomeUpgradeLevel() - 1;
    if (IncrementalManager* items = IncrementalManager::instance()) {
        for (std::size_t i = 0; i < items->incrementalList.size(); ++i)
            total += static_cast<int>(items->GetLevel(static_cast<int>(i))) - 1;
    }
    return total;
}

struct ShopCase {
    const char* name;
    float money;
};

class HeadlessShop : public ::testing::TestWithParam<ShopCase> {};

// With nothing affordable, a balance for a few purchases, and one that runs out mid-way through
// the buttons (where a button may still be pressed after the money it needed is gone).
TEST_P(HeadlessShop, UpgradesBoughtCountsOnlyCompletedPurchases) {
    auto content = content_testing::BareTracks();  // the shop is all there is to the level
    ASSERT_TRUE(content);
    app::RunnerOptions options;
    options.level = 2;  // the upgrade panel shows from the second level on
    options.bot = app::BotStyle::Centre;
    options.maxSeconds = 2.5f;  // the bare track has no end; shopping is over by then
    app::HeadlessGame game(content, options);
    GameData::SaveData::SetMoneyValue(GetParam().money);
    const app::LevelReport report = game.PlayLevel(true);
    const int bought = LevelsGained();
    EXPECT_EQ(report.upgradesBought, bought);
    if (GetParam().money >= 30.0f) {
        EXPECT_GT(bought, 0);
    } else {
        EXPECT_EQ(bought, 0);
    }
    EXPECT_GE(GameData::SaveData::MoneyValue(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Balances, HeadlessShop,
                         ::testing::Values(ShopCase{"Broke", 10.0f},
                                           ShopCase{"FewPurchases", 95.0f},
                                           ShopCase{"Plenty", 400.0f}),
                         [](const ::testing::TestParamInfo<ShopCase>& info) {
                             return info.param.name;
                         });

}  // namespace
