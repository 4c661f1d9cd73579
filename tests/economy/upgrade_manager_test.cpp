/*
 * Runs the upgrade panel in a small scene: a stored balance and stored levels go in, clicks and
 * frames drive the manager, and the tests read back captions, button states, stored values, tweens
 * and haptic pulses. Build lays the scene and Start runs its first frame, so whatever the panel
 * should show at the start has to be stored or wired before Start. A test that builds more than
 * once unloads the old scene first.
 */
#include "economy/upgrade_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/save_data.h"
#include "feedback/haptic.h"
#include "feedback/haptic_manager.h"
#include "frame/game_config_behaviour.h"
#include "frame/save_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/haptics/haptic_service.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/game_test_fixture.h"

namespace {

using GameData::SaveData;
namespace tween = platform::tween;

constexpr float kFrame = 0.02f;
// A scale other than one shows that the pulse grows relative to the button's own size: its top is
// 2 * 1.1 = 2.2, not 1.1.
const glm::vec3 kButtonScale{2.0f};

// The price at level n is 100 + 50 * (n - 1), so levels 1, 2 and 3 cost 100, 150 and 200. The two
// upgrades share their prices but give 0.5 and 0.25 per level, so a mix-up of their values would
// show.
UpgradeConfig HundredFiftyMaxThree() {
    UpgradeConfig cfg;
    cfg.addMemberUpgradeInitialPrice = 100;
    cfg.addMemberUpgradePriceIncrease = 50;
    cfg.addMemberUpgradeIncreaseValue = 0.5f;
    cfg.addMemberUpgradeMaxLevel = 3;
    cfg.incomeUpgradeInitialPrice = 100;
    cfg.incomeUpgradePriceIncrease = 50;
    cfg.incomeIncrease = 0.25f;
    cfg.incomeUpgradeMaxLevel = 3;
    return cfg;
}

// One upgrade's widgets on the panel.
struct Widgets {
    platform::Button* button = nullptr;
    platform::Text* level = nullptr;
    platform::Text* price = nullptr;
    platform::SceneObject* coin = nullptr;
};

// A scene with the configuration, the save system, haptics and a fully wired panel.
class UpgradePanelTest : public game_testing::GameTest {
public:
    UpgradeManager* manager_ = nullptr;
    Widgets addMember_, income_;
    platform::Text* moneyText_ = nullptr;
    platform::SceneObject* panel_ = nullptr;

    // Stores the balance before the objects exist, so the manager finds it when it starts. The
    // defaults of level 2 and no early count make the panel visible. Stored upgrade levels are
    // left alone, which lets a test set them before calling this.
    void Build(float money, int currentLevel = 2, bool levelCountIncreased = false,
               UpgradeConfig cfg = HundredFiftyMaxThree()) {
        SaveData::SetMoneyValue(money);
        auto& scene = engine.scene();
        Reusable::Save::SaveSystem* save = nullptr;
        {
            // Fields are wired before any OnCreate runs, as a scene build does.
            platform::BuildScope build(scene);
            save = &Populate(cfg);
        }
        save->currentLevel = currentLevel;
        save->levelCountIncreased = levelCountIncreased;
    }

    // The panel has to exist before the widgets and the money text, which are parented to it, and
    // the manager comes last because Wire hands it pointers to all of them.
    Reusable::Save::SaveSystem& Populate(const UpgradeConfig& cfg) {
        auto& scene = engine.scene();
        scene.CreateObject("Config")
            .AddComponent<Reusable::Managers::GameConfigBehaviour>()
            .upgradeConfig = cfg;
        auto& save = scene.CreateObject("Save").AddComponent<Reusable::Save::SaveSystem>();
        scene.CreateObject("Haptic").AddComponent<Reusable::Singleton::Haptic>();
        scene.CreateObject("Haptics").AddComponent<General::HapticManager>();
        panel_ = &scene.CreateObject("UpgradePanel");
        addMember_ = MakeWidgets("AddMember");
        income_ = MakeWidgets("Income");
        moneyText_ =
            &scene.CreateObject("Money", &panel_->transform()).AddComponent<platform::Text>();
        // The manager has its own object outside the panel, so hiding the panel does not
        // deactivate the manager with it.
        manager_ = &scene.CreateObject("UpgradeManager").AddComponent<UpgradeManager>();
        Wire(*manager_);
        return save;
    }

    Widgets MakeWidgets(const std::string& name) {
        auto& scene = engine.scene();
        Widgets w;
        auto& buttonObject = scene.CreateObject(name + "Button", &panel_->transform());
        buttonObject.transform().SetLocalScale(kButtonScale);
        w.button = &buttonObject.AddComponent<platform::Button>();
        w.level = &scene.CreateObject(name + "Level", &panel_->transform())
                       .AddComponent<platform::Text>();
        w.price = &scene.CreateObject(name + "Price", &panel_->transform())
                       .AddComponent<platform::Text>();
        w.coin = &scene.CreateObject(name + "Coin", &panel_->transform());
        return w;
    }

    // The onClick bindings are what carry Button::Click to the purchase functions. The two value
    // captions stay unset here; only the test that reads them assigns them.
    void Wire(UpgradeManager& m) {
        m.moneyText = moneyText_;
        m.upgradePanel = panel_;
        m.addMemberButton = addMember_.button;
        m.incomeUpgradeButton = income_.button;
        m.addMemberUpgradeLevelText = addMember_.level;
        m.incomeUpgradeLevelText = income_.level;
        m.addMemberUpgradePriceText = addMember_.price;
        m.incomeUpgradePriceText = income_.price;
        m.addMemberMoneyImage = addMember_.coin;
        m.incomeMoneyImage = income_.coin;
        addMember_.button->onClick.Add(&m, &UpgradeManager::AddMemberUpgradeButtonFunc);
        income_.button->onClick.Add(&m, &UpgradeManager::IncomeUpgradeButtonFunc);
    }

    // Starts the panel (its first frame).
    void Start() { engine.Tick(kFrame); }
};

TEST_F(UpgradePanelTest, FreshInstallShowsLevelOneAndInitialPrices) {
    Build(0.0f);
    Start();
    for (const Widgets* w : {&addMember_, &income_}) {
        EXPECT_EQ(w->level->text(), "Level 1");
        EXPECT_EQ(w->price->text(), "100");
        EXPECT_FALSE(w->button->interactable());
        EXPECT_FALSE(tween::IsTweening(w->button->Object()));
    }
    EXPECT_EQ(moneyText_->text(), "0");
    // Level 1 is the starting point and gives nothing: the value is the increase times the levels
    // bought, here zero.
    EXPECT_EQ(manager_->MainAddMemberValue(), 0.0f);
    EXPECT_EQ(manager_->MainIncomeValue(), 0.0f);
}

TEST_F(UpgradePanelTest, PricesRiseUntilThePanelShowsMaxLevel) {
    struct Case {
        const char* name;
        // Pointers to members let one loop run both upgrades. They are resolved against the
        // fixture in each round, after Build has filled the widgets with the new scene's objects.
        Widgets UpgradePanelTest::*widgets;
        int (*storedLevel)();
        float (UpgradeManager::*value)() const;
        float perLevel;
    };
    const Case cases[] = {
        {"add member", &UpgradePanelTest::addMember_, &SaveData::AddMemberUpgradeLevel,
         &UpgradeManager::MainAddMemberValue, 0.5f},
        {"income", &UpgradePanelTest::income_, &SaveData::IncomeUpgradeLevel,
         &UpgradeManager::MainIncomeValue, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds share one engine and Build resets only the balance, so levels bought in the
        // previous round are erased here.
        engine.prefs().DeleteAll();
        engine.scene().Unload();
        Build(1000.0f);
        Start();
        Widgets& w = this->*c.widgets;
        float money = 1000.0f;
        // The balance falls from 1000 to 900, 750 and 550 as the three prices are paid.
        for (int price : {100, 150, 200}) {
            EXPECT_EQ(w.price->text(), std::to_string(price));
            EXPECT_TRUE(w.button->Click());
            money -= static_cast<float>(price);
            EXPECT_EQ(SaveData::MoneyValue(), money);
            EXPECT_EQ(moneyText_->text(), std::to_string(static_cast<int>(money)));
        }
        // Three purchases from level 1 store level 4, one above the configured maximum of 3, and
        // that is what the panel shows as the maximum. The value still counts only levels bought,
        // for example 3 * 0.5 = 1.5.
        EXPECT_EQ(c.storedLevel(), 4);
        EXPECT_EQ(w.level->text(), "Max Level");
        EXPECT_FALSE(w.button->interactable());
        EXPECT_FALSE(w.coin->activeSelf());
        EXPECT_FALSE(w.price->Object().activeSelf());
        EXPECT_FALSE(w.button->Click());
        EXPECT_EQ(SaveData::MoneyValue(), 550.0f);
        EXPECT_FLOAT_EQ((manager_->*c.value)(), 3.0f * c.perLevel);
    }
}

TEST_F(UpgradePanelTest, TheMaximumLevelItselfCanStillBeBought) {
    // Level 3 equals the configured maximum, yet one more purchase is open: the cap applies only
    // once the stored level exceeds it. The price is 100 + 2 * 50 = 200, exactly the balance given
    // below.
    SaveData::SetAddMemberUpgradeLevel(3);
    Build(200.0f);
    Start();
    EXPECT_EQ(addMember_.level->text(), "Level 3");
    EXPECT_EQ(addMember_.price->text(), "200");
    EXPECT_TRUE(addMember_.button->interactable());
    EXPECT_TRUE(addMember_.coin->activeSelf());
}

TEST_F(UpgradePanelTest, ABalanceOfExactlyThePriceMakesTheButtonPulse) {
    Build(100.0f);
    Start();
    EXPECT_TRUE(addMember_.button->interactable());
    EXPECT_TRUE(tween::IsTweening(addMember_.button->Object()));
    Frames(12);  // 0.24 s: close to the top of the 0.25 s pulse
    // Just before the top of the pulse the scale lies between 2.18 and 2.2. The small tolerance on
    // the upper bound absorbs float rounding.
    const float x = addMember_.button->transform().localScale().x;
    EXPECT_GT(x, kButtonScale.x * 1.09f);
    EXPECT_LE(x, kButtonScale.x * 1.1f + 1e-4f);

    engine.scene().Unload();
    // A balance just under 100 keeps the button off, so the price is compared with the stored
    // float and not with a rounded amount.
    Build(99.99f);
    Start();
    EXPECT_FALSE(addMember_.button->interactable());
    EXPECT_FALSE(tween::IsTweening(addMember_.button->Object()));
}

TEST_F(UpgradePanelTest, APausedPulseStaysPausedWhenTheButtonIsAffordableAgain) {
    Build(100.0f);
    Start();
    Frames(5);
    SaveData::SetMoneyValue(50.0f);
    // Writing the balance does not update the buttons by itself, so the panel is refreshed
    // explicitly after each change.
    manager_->SetButtonPriceAndInteractibility();
    EXPECT_FALSE(addMember_.button->interactable());
    const glm::vec3 frozen = addMember_.button->transform().localScale();
    Frames(10);
    EXPECT_EQ(addMember_.button->transform().localScale(), frozen);

    SaveData::SetMoneyValue(100.0f);
    manager_->SetButtonPriceAndInteractibility();
    EXPECT_TRUE(addMember_.button->interactable());
    // IsTweening also holds for a paused tween, so it cannot tell a running pulse from a stopped
    // one. The unchanged scale ten frames later is what shows that the refresh made the button
    // clickable without resuming the pulse.
    EXPECT_TRUE(tween::IsTweening(addMember_.button->Object()));
    Frames(10);
    EXPECT_EQ(addMember_.button->transform().localScale(), frozen);
}

TEST_F(UpgradePanelTest, PanelIsShownFromTheSecondLevelPlayedOn) {
    struct Case {
        int currentLevel;
        bool levelCountIncreased;
        bool shown;
    };
    // An already increased count is taken back by one before the comparison with 2. So level 2
    // with the flag counts as 1 and hides the panel, while level 3 with the flag counts as 2 and
    // shows it.
    const Case cases[] = {{1, false, false}, {2, false, true}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currentLevel);
        engine.scene().Unload();
        Build(0.0f, c.currentLevel, c.levelCountIncreased);
        Start();
        EXPECT_EQ(panel_->activeSelf(), c.shown);
    }
}

TEST_F(UpgradePanelTest, PurchaseGivesMediumThenHeavyPulseAndLeavesZero) {
    Build(100.0f);
    Start();
    // Drops pulses recorded during building and starting, so the comparison below sees only those
    // of the click, in their order.
    platform::HapticService::Shared().headless()->Clear();
    EXPECT_TRUE(income_.button->Click());
    EXPECT_EQ(Pulses(),
              (std::vector<platform::HapticFeedback>{platform::HapticFeedback::MediumImpact,
                                                     platform::HapticFeedback::HeavyImpact}));
    EXPECT_EQ(SaveData::MoneyValue(), 0.0f);
    EXPECT_EQ(income_.level->text(), "Level 2");
    EXPECT_EQ(income_.price->text(), "150");
    // A purchase refreshes both buttons: the other upgrade also costs 100, which the emptied
    // balance no longer covers.
    EXPECT_FALSE(addMember_.button->interactable());
}

TEST_F(UpgradePanelTest, AClickTheBalanceNoLongerCoversOnlyRefreshesTheButtons) {
    Build(100.0f);
    Start();
    EXPECT_TRUE(addMember_.button->interactable());
    SaveData::SetMoneyValue(40.0f);  // spent elsewhere while the button still looks buyable
    platform::HapticService::Shared().headless()->Clear();
    // Click succeeds because the button is still interactable; the purchase function then checks
    // the balance itself. Without that second check the balance would drop to 40 - 100 = -60.
    EXPECT_TRUE(addMember_.button->Click());
    EXPECT_EQ(SaveData::MoneyValue(), 40.0f);
    EXPECT_EQ(SaveData::AddMemberUpgradeLevel(), 1);
    EXPECT_FALSE(addMember_.button->interactable());
    EXPECT_TRUE(Pulses().empty());
}

TEST_F(UpgradePanelTest, MoneyCollectedAddsToTheStoreAndPopsTheText) {
    Build(10.0f);
    Start();
    Frames(20);  // the opening pop is over
    // The opening pop has to be finished, or the later IsTweening check would pass even if
    // collecting money started no new pop.
    EXPECT_FALSE(tween::IsTweening(moneyText_->Object()));
    manager_->MoneyCollected(500);
    EXPECT_EQ(SaveData::MoneyValue(), 510.0f);
    EXPECT_EQ(moneyText_->text(), "510");
    EXPECT_TRUE(tween::IsTweening(moneyText_->Object()));
    Frames(20);
    EXPECT_EQ(moneyText_->transform().localScale(), glm::vec3(1.0f));
}

// Key A adds 500 once per press, and only in developer builds.
TEST_F(UpgradePanelTest, DeveloperKeyAddsFiveHundredPerPress) {
    Build(10.0f);
    Start();
    engine.input().FeedKey(platform::Key::A, true);
    Frames(2);
    EXPECT_EQ(SaveData::MoneyValue(), 10.0f);
    // The release needs a frame of its own so that the next press counts as new. Held for three
    // frames in developer mode, it then adds 500 once: 10 + 500 = 510.
    engine.input().FeedKey(platform::Key::A, false);
    Frames(1);
    engine.SetDeveloperMode(true);
    engine.input().FeedKey(platform::Key::A, true);
    Frames(3);
    EXPECT_EQ(SaveData::MoneyValue(), 510.0f);
    EXPECT_EQ(moneyText_->text(), "510");
}

TEST_F(UpgradePanelTest, ASecondManagerRemovesOnlyItself) {
    Build(0.0f);
    auto& other = engine.scene().CreateObject("Other");
    // The handle turns empty when its component is destroyed, so it can still be tested after the
    // first frame, where a raw pointer would dangle.
    platform::Handle<UpgradeManager> second = &other.AddComponent<UpgradeManager>();
    Start();
    EXPECT_FALSE(second);
    EXPECT_FALSE(other.IsDestroying());
    EXPECT_EQ(UpgradeManager::instance(), manager_);
}

}  // namespace

namespace {

// Both buttons show what their level gives: the extra stickmen (whole ones) and the factor of
// every payout, refreshed by a purchase.
TEST_F(UpgradePanelTest, ButtonsShowTheirValues) {
    // Three purchases of each upgrade cost 2 * 450 = 900, so this balance covers the whole loop.
    Build(1000.0f);
    auto& scene = engine.scene();
    auto& addValue = scene.CreateObject("AddValue").AddComponent<platform::Text>();
    auto& incomeValue = scene.CreateObject("IncomeValue").AddComponent<platform::Text>();
    manager_->addMemberValueText = &addValue;
    manager_->incomeValueText = &incomeValue;
    Start();
    EXPECT_EQ(addValue.text(), "+0 stickmen");
    EXPECT_EQ(incomeValue.text(), "x1 money");
    // The stickmen value goes 0.5, 1.0, 1.5 and loses its fraction, giving 0, 1 and 1, with the
    // singular word for one. The income factor is 1 plus 0.25 per level bought.
    const std::pair<const char*, const char*> afterPurchase[] = {{"+0 stickmen", "x1.25 money"},
                                                                 {"+1 stickman", "x1.5 money"},
                                                                 {"+1 stickman", "x1.75 money"}};
    for (const auto& [add, income] : afterPurchase) {
        // Calling the purchase functions directly skips the button's interactable check, leaving
        // only the manager's own conditions.
        manager_->IncomeUpgradeButtonFunc();
        manager_->AddMemberUpgradeButtonFunc();
        EXPECT_EQ(incomeValue.text(), income);
        EXPECT_EQ(addValue.text(), add);
    }
    EXPECT_EQ(UpgradeManager::ExtraMembers(), 1);
    EXPECT_FLOAT_EQ(UpgradeManager::IncomeFactor(), 1.75f);
    // The fraction is cut off, not rounded: 12.9 stays at 12.
    EXPECT_EQ(UpgradeManager::AddMemberValueCaption(12.9f), "+12 stickmen");
}

}  // namespace
