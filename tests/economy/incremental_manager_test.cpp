/*
 * Exercises the row of upgrade buttons: the level kept in the preferences under each item's name,
 * the value and price that follow from it, and the purchase that spends from the stored balance.
 * The fixture wires a money manager, an incremental manager and three buttons by hand, and most
 * tests then run a frame so that the managers start before anything is clicked. A click goes to
 * the manager by the button's index, which pays, raises the level and refreshes the whole row.
 * Further tests cover the looks of affordable, locked and maxed buttons, the creation of buttons
 * from the items and a second manager in the scene.
 */
#include "economy/incremental_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "economy/money_manager.h"
#include "economy/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

// A button object with every part the manager writes.
platform::SceneObject& MakeButtonParts(platform::SceneObject& root) {
    platform::Scene& scene = root.scene();
    root.AddComponent<platform::RectTransform>();
    root.AddComponent<platform::Image>();
    root.AddComponent<platform::Button>();
    auto& button = root.AddComponent<IncrementalButton>();
    // Makes a named child under the button root and gives it a Text only when asked, since the
    // image parts get their Image separately or need none. The pointer stays valid because the
    // scene owns the object.
    auto part = [&](const char* name, bool text) {
        platform::SceneObject& o = scene.CreateObject(name, &root.transform());
        if (text) o.AddComponent<platform::Text>();
        return &o;
    };
    button.FrontImageObj = part("Icon", false);
    button.FrontImageObj->AddComponent<platform::Image>();
    button.TitleText = part("Title", true);
    button.LevelText = part("Level", true);
    button.PriceText = part("Price", true);
    button.MoneyImage = part("Coin", false);
    button.MaxText = part("Max", false);
    // Starts hidden, so a test that later finds it active knows the manager switched it on.
    button.MaxText->SetActive(false);
    platform::SceneObject* fill = part("Fill", false);
    button.FilledImage = &fill->AddComponent<platform::Image>();
    return root;
}

// Value and price are linear in the level and level 1 is the base: value + perLevel * (level - 1),
// and likewise for the price. The highest level is a float because levels are stored as floats.
std::shared_ptr<IncrementalItem> Item(const char* name, float value, float perLevel, float price,
                                      float pricePerLevel, float maxLevel) {
    auto item = std::make_shared<IncrementalItem>();
    item->_name = name;
    item->InitialValue = value;
    item->_increaseValuePerLevel = perLevel;
    item->_initialPrice = price;
    item->_increasePricePerLevel = pricePerLevel;
    item->_maxLevel = maxLevel;
    // The template only keeps the recipe; the parts are created anew for each button made from it,
    // so no two buttons share children.
    item->ButtonUI =
        platform::MakeTemplate(name, [](platform::SceneObject& r) { MakeButtonParts(r); });
    return item;
}

class IncrementalTest : public ::testing::Test {
protected:
    // Items: 0 lbs per piece, 1 progress (stickman level), 2 income.
    void Build(float money) {
        // The balance must be in the preferences before the money manager starts, because that is
        // when it loads its field.
        engine.prefs().SetFloat(GameData::SaveData::kMoneyKey, money);
        // Lives until the end of Build, so all the wiring below happens inside its scope.
        platform::BuildScope build(scene());
        moneyManager = &scene().CreateObject("Money").AddComponent<MoneyManager>();
        manager = &scene().CreateObject("Incremental").AddComponent<IncrementalManager>();
        manager->incrementalList = {Item("Lbs", 1.0f, 0.5f, 100.0f, 50.0f, 10.0f),
                                    Item("Progress", 1.0f, 0.0f, 100.0f, 50.0f, 30.0f),
                                    Item("Income", 1.0f, 0.25f, 100.0f, 50.0f, 3.0f)};
        // Marks item 1 as the one that drives the stickman level and the fill image.
        manager->progressIndex = 1;
        auto& panel = scene().CreateObject("Panel").AddComponent<platform::Animator>();
        manager->_animator = &panel;
        for (int i = 0; i < 3; ++i) {
            // Buttons are made here directly instead of through CreateIncrementalButtons, so index
            // and manager have to be set by hand. The index must match the item's place in
            // incrementalList, since it selects the item a click buys.
            platform::SceneObject& b = scene().Instantiate(*manager->incrementalList[i]->ButtonUI);
            auto* button = b.GetComponent<IncrementalButton>();
            button->index = i;
            button->_incrementalManager = manager;
            manager->incrementalButtons.emplace_back(button);
        }
    }
    void Frames(int n) { engine.RunFrames(n, 0.02f); }
    platform::Scene& scene() { return engine.scene(); }
    IncrementalButton& Button(int i) { return *manager->incrementalButtons[i]; }
    static std::string TextOf(const platform::Handle<platform::SceneObject>& o) {
        return std::string(o->GetComponent<platform::Text>()->text());
    }

    platform::Engine engine;
    MoneyManager* moneyManager = nullptr;
    IncrementalManager* manager = nullptr;
};

TEST_F(IncrementalTest, ValuesPricesAndStoredLevels) {
    Build(0.0f);
    struct Case {
        float level;
        float value;
        const char* price;
    };
    // Level 3 is two steps above the base: 1 + 2 * 0.5 = 2 for the value and 100 + 2 * 50 = 200
    // for the price. Level 4 adds one more step to each.
    for (const Case c : {Case{1, 1.0f, "100"}, Case{3, 2.0f, "200"}, Case{4, 2.5f, "250"}}) {
        manager->SetLevel(0, c.level);
        // The key is the item's name followed by "Level". The fallback of -1 cannot be mistaken
        // for a stored level, so a wrong key shows up.
        EXPECT_FLOAT_EQ(engine.prefs().GetFloat("LbsLevel", -1.0f), c.level);
        EXPECT_FLOAT_EQ(manager->GetValue(0), c.value) << c.level;
        manager->UpdateButton(0);
        EXPECT_EQ(TextOf(Button(0).PriceText), c.price) << c.level;
        EXPECT_EQ(TextOf(Button(0).LevelText), "Level " + std::to_string(int(c.level)));
    }
    EXPECT_FLOAT_EQ(manager->GetLevel(2), 1.0f);  // absent: level 1
}

TEST_F(IncrementalTest, StickmanLevelAndProgressFill) {
    Build(0.0f);
    // Three progress levels make one stickman level, (level - 1) / 3 + 1 in whole numbers: 3 still
    // gives 1, 4 gives 2 and 7 gives 3.
    const int expected[] = {1, 1, 1, 2, 2, 2, 3};
    for (int level = 1; level <= 7; ++level) {
        manager->SetLevel(1, static_cast<float>(level));
        EXPECT_EQ(manager->GetStickmanLevel(), expected[level - 1]) << level;
    }
    manager->SetLevel(1, 3.0f);
    manager->UpdateButton(1);
    EXPECT_EQ(TextOf(Button(1).LevelText), "Level 1");
    // The fill shows the steps taken within the current stickman level. At progress level 3 two of
    // three are done; level 4 completes the third, so the text moves on and the fill falls back to
    // empty.
    EXPECT_NEAR(Button(1).FilledImage->fillAmount(), 2.0f / 3.0f, 1e-6f);
    manager->SetLevel(1, 4.0f);
    manager->UpdateButton(1);
    EXPECT_EQ(TextOf(Button(1).LevelText), "Level 2");
    EXPECT_FLOAT_EQ(Button(1).FilledImage->fillAmount(), 0.0f);
}

TEST_F(IncrementalTest, PurchaseWithExactlyThePriceLeavesZero) {
    Build(100.0f);
    // One frame lets the managers start, which loads the balance and unlocks what it covers; a
    // click before that would meet a button not yet refreshed.
    Frames(1);
    EXPECT_TRUE(Button(0).Object().GetComponent<platform::Button>()->interactable());
    Button(0).Object().GetComponent<platform::Button>()->Click();
    EXPECT_FLOAT_EQ(moneyManager->currentMoney, 0.0f);
    EXPECT_FLOAT_EQ(GameData::SaveData::MoneyValue(), 0.0f);
    EXPECT_FLOAT_EQ(manager->GetLevel(0), 2.0f);
    EXPECT_EQ(TextOf(Button(0).PriceText), "150");
    // The purchase refreshes the entire row, not just the clicked button: with nothing left, the
    // prices 150, 100 and 100 are all out of reach.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Button(i).Object().GetComponent<platform::Button>()->interactable()) << i;
    }
    manager->ButtonFunction(0);  // nothing left: only the buttons refresh
    EXPECT_FLOAT_EQ(manager->GetLevel(0), 2.0f);
    EXPECT_FLOAT_EQ(moneyManager->currentMoney, 0.0f);
}

// A click after the stored balance was written behind the money manager's back (by the
// other upgrade panel or a pickup), while the buttons still show their last refresh.
struct StaleFieldCase {
    // Doubles as the test's name, so it must be unique and made of letters and digits only.
    const char* what;
    float startMoney;
    // Written to the store after the first frame, so it differs from startMoney, which the
    // manager's field still holds.
    float storedBeforeClick;
    bool buys;
    float balanceAfter;
};

// GoogleTest finds this overload through the argument's type and prints the case's name on failure
// instead of its raw bytes.
void PrintTo(const StaleFieldCase& c, std::ostream* os) {
    *os << c.what;
}

class IncrementalStaleFieldTest : public IncrementalTest,
                                  public ::testing::WithParamInterface<StaleFieldCase> {};

// The click is judged by the balance it spends from, so a purchase never leaves it below zero.
TEST_P(IncrementalStaleFieldTest, ClickIsJudgedByTheStoredBalance) {
    const StaleFieldCase& c = GetParam();
    Build(c.startMoney);
    Frames(1);
    // SetCurrentMoney changes only the store. The manager's field and the buttons' lock state stay
    // as they were at startMoney, which is the mismatch under test.
    moneyManager->SetCurrentMoney(c.storedBeforeClick);
    // Called directly rather than through the button, because in the case that starts with 50 the
    // button is still locked from the last refresh and would not pass a click on.
    manager->ButtonFunction(0);
    EXPECT_FLOAT_EQ(manager->GetLevel(0), c.buys ? 2.0f : 1.0f);
    EXPECT_FLOAT_EQ(GameData::SaveData::MoneyValue(), c.balanceAfter);
    // The field is compared only after a purchase, which brings it in line with the store; the
    // test asks nothing of it after a refused click.
    if (c.buys) {
        EXPECT_FLOAT_EQ(moneyManager->currentMoney, c.balanceAfter);
    }
    // The refresh after the click locks what the stored balance no longer covers.
    EXPECT_EQ(Button(0).Object().GetComponent<platform::Button>()->interactable(),
              c.balanceAfter >= 150.0f);
}

// The price is 100 in each case. A field of 150 must not buy when the store holds 40, a store of
// exactly 100 buys and ends at 0, and a store of 130 buys although the field says 50, leaving 30.
// The last argument turns the case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Purchases, IncrementalStaleFieldTest,
    ::testing::Values(StaleFieldCase{"PanelSpentFirst", 150.0f, 40.0f, false, 40.0f},
                      StaleFieldCase{"PanelLeftExactlyThePrice", 250.0f, 100.0f, true, 0.0f},
                      StaleFieldCase{"MoneyCameInBehindTheField", 50.0f, 130.0f, true, 30.0f}),
    [](const ::testing::TestParamInfo<StaleFieldCase>& info) { return info.param.what; });

TEST_F(IncrementalTest, AffordableButtonsPulseLockedOnesSettleAndMaxedShowMax) {
    // Stored ahead of Build so that the first refresh already sees the item at its limit of 3.
    engine.prefs().SetFloat("IncomeLevel", 3.0f);  // at its maximum
    Build(150.0f);
    Frames(1);
    // 0 affordable (100), 1 affordable (100), 2 maxed although 200 would not be affordable.
    auto& affordable = Button(0);
    // The maxed look takes the place of the price: Max appears while price and coin go, and the
    // button is locked because there is nothing left to buy.
    auto& maxed = Button(2);
    EXPECT_TRUE(affordable.Object().GetComponent<platform::Button>()->interactable());
    EXPECT_FALSE(maxed.Object().GetComponent<platform::Button>()->interactable());
    EXPECT_TRUE(maxed.MaxText->activeSelf());
    EXPECT_FALSE(maxed.PriceText->activeSelf());
    EXPECT_FALSE(maxed.MoneyImage->activeSelf());
    // A hundred frames give a settling tween time to end, so one still running on the affordable
    // button must be the repeating pulse, and the maxed button can be checked at its resting scale
    // of 0.9.
    engine.RunFor(2.0f, 0.02f);
    EXPECT_TRUE(platform::tween::IsTweening(affordable.Object()));  // pulses without end
    EXPECT_FALSE(platform::tween::IsTweening(maxed.Object()));
    EXPECT_NEAR(maxed.transform().localScale().x, 0.9f, 1e-5f);
}

TEST_F(IncrementalTest, StartOfTheRunHidesTheButtons) {
    Build(0.0f);
    manager->DeactivateUpgradeButtons();
    EXPECT_EQ(manager->_animator->TriggerCount(IncrementalManager::DeactivateButtons), 1);
}

TEST_F(IncrementalTest, CreatedButtonsSitUnderUpgradeWithTheItemsLook) {
    Build(0.0f);
    // The parent has to exist before the buttons are created, because CreateIncrementalButtons
    // places them under the object of this name.
    platform::SceneObject& upgrade = scene().CreateObject("Upgrade");
    // Drops the handles to the buttons made by Build, so the three counted below are the new ones.
    manager->incrementalButtons.clear();
    // Set before the creation call, which copies the item's sprite name onto the icon image.
    manager->incrementalList[2]->FrontImage = "coin";
    manager->CreateIncrementalButtons();
    ASSERT_EQ(manager->incrementalButtons.size(), 3u);
    IncrementalButton& income = Button(2);
    EXPECT_EQ(income.transform().parent(), &upgrade.transform());
    EXPECT_EQ(income.Object().name(), "Income");
    EXPECT_EQ(income.index, 2);
    EXPECT_EQ(income._incrementalManager.Get(), manager);
    EXPECT_EQ(income.Object().GetComponent<platform::RectTransform>()->anchoredPosition(),
              glm::vec2(-120.0f, -110.0f));
    EXPECT_EQ(TextOf(income.TitleText), "Income");
    EXPECT_EQ(TextOf(income.LevelText), "Level 1");
    EXPECT_EQ(income.FrontImageObj->GetComponent<platform::Image>()->sprite(), "coin");
}

TEST_F(IncrementalTest, SecondManagerRemovesOnlyItself) {
    Build(0.0f);
    auto& second = scene().CreateObject("Other").AddComponent<IncrementalManager>();
    // The extra manager gives way within this frame. The first one keeps the instance, and the
    // object that carried the second stays in the scene.
    Frames(1);
    EXPECT_EQ(IncrementalManager::instance(), manager);
    EXPECT_NE(scene().Find("Other"), nullptr);
    (void)second;
}

}  // namespace
