/*
 * Checks how money is worded and how the balance moves between three places: the stored value, the
 * manager's currentMoney field and the text on screen. The store is the authority; earning and
 * spending start from it and then bring the field and the text along, while some calls touch the
 * store alone and leave the others behind until a later change. The fixture writes the store
 * first, wires the manager and leaves the start to the first tick. The remaining tests cover float
 * precision, the developer key, a second manager, the panel's pulse and the income factor on
 * payouts.
 */
#include "economy/money_manager.h"

#include <gtest/gtest.h>

#include "economy/save_data.h"
#include "frame/game_config_behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/text.h"

namespace {

using GameData::SaveData;

struct ConverterCase {
    float value;
    const char* expected;
};

// The quotients are 32-bit floats and are rounded as such: 1250 / 1000 is exactly 1.25 and goes
// up to 1.3K, while 1050 / 1000 is 1.04999995 and stays at 1.0K.
TEST(MoneyConverters, ShortFormsOfPrices) {
    // Below 1000 the number is written plainly, from 1000 with one decimal and K, from a million
    // with two and M. The unit is chosen before rounding, so 999960 reads 1000.0K rather than
    // 1.00M. Negative amounts are not shortened: -2500 stays as it is.
    const ConverterCase shortForm[] = {
        {0.5f, "0.5"},          {999.0f, "999"},       {1000.0f, "1.0K"},     {1500.0f, "1.5K"},
        {999960.0f, "1000.0K"}, {1000000.0f, "1.00M"}, {2500000.0f, "2.50M"}, {-5.0f, "-5"},
        {-2500.0f, "-2500"},    {1050.0f, "1.0K"},     {1250.0f, "1.3K"},     {1005000.0f, "1.00M"},
    };
    for (const auto& c : shortForm) {
        EXPECT_EQ(MoneyManager::MoneyConverter(c.value), c.expected) << c.value;
    }
    // Here small amounts get two decimals and larger ones one: 0.5 gives 0.50 and 50 gives 50.0.
    // Halves round away from zero, so 0.125 becomes 0.13, and 999.96 rounds up to 1000.0 without
    // changing to K.
    const ConverterCase withDollar[] = {
        {0.5f, "$ 0.50"},   {50.0f, "$ 50.0"},     {1500.0f, "$ 1.5K"}, {2500000.0f, "$ 2.50M"},
        {0.125f, "$ 0.13"}, {999.96f, "$ 1000.0"}, {-3.0f, "$ -3.00"},
    };
    for (const auto& c : withDollar) {
        EXPECT_EQ(MoneyManager::MoneyConverterWithDollar(c.value), c.expected) << c.value;
    }
    // This form drops trailing zeros instead of padding: 2000000 is 2M, while 1234 keeps all three
    // decimals as 1.234K.
    const ConverterCase digitless[] = {
        {1234.0f, "1.234K"}, {2000000.0f, "2M"},   {999.5f, "999.5"},
        {1500.0f, "1.5K"},   {2500000.0f, "2.5M"},
    };
    for (const auto& c : digitless) {
        EXPECT_EQ(MoneyManager::DigitlessMoneyConverter(c.value), c.expected) << c.value;
    }
}

class MoneyManagerTest : public ::testing::Test {
protected:
    platform::Engine engine_;
    platform::Text* text_ = nullptr;
    platform::SceneObject* panel_ = nullptr;

    MoneyManager& Build(float storedMoney) {
        // The store is filled before the manager exists, and text and panel are assigned before
        // the first tick, when the manager starts and shows the balance.
        SaveData::SetMoneyValue(storedMoney);
        auto& scene = engine_.scene();
        platform::BuildScope build(scene);
        panel_ = &scene.CreateObject("MoneyPanel");
        text_ =
            &scene.CreateObject("MoneyText", &panel_->transform()).AddComponent<platform::Text>();
        auto& manager = scene.CreateObject("MoneyManager").AddComponent<MoneyManager>();
        manager.moneyText = text_;
        manager.moneyUIPanel = panel_;
        return manager;
    }
    void Tick() { engine_.Tick(0.02f); }
};

TEST_F(MoneyManagerTest, StartLoadsTheStoredBalanceAndShowsIt) {
    MoneyManager& money = Build(1500.0f);
    // Before the first tick the field is still zero although 1500 is stored, so callers must not
    // read it ahead of the start.
    EXPECT_EQ(money.currentMoney, 0.0f);
    Tick();
    EXPECT_EQ(money.currentMoney, 1500.0f);
    EXPECT_EQ(text_->text(), "1.5K");
    EXPECT_EQ(MoneyManager::Instance(), &money);
}

TEST_F(MoneyManagerTest, FieldAndStoreAgreeAfterEveryChange) {
    MoneyManager& money = Build(100.0f);
    Tick();
    struct Step {
        const char* name;
        void (*apply)(MoneyManager&);
        float expected;
        const char* text;
    };
    // The steps build on each other, so their order matters: 100 + 900 = 1000, less 250.5 is
    // 749.5, less 800 is -50.5. Spending is not stopped at zero. The cheat's sum is written in the
    // same float arithmetic as the manager's, because near ten million a float has no room for the
    // half and an exact comparison would otherwise fail.
    const Step steps[] = {
        {"increase", [](MoneyManager& m) { m.IncreaseMoney(900.0f); }, 1000.0f, "1.0K"},
        {"decrease", [](MoneyManager& m) { m.DecreaseMoney(250.5f); }, 749.5f, "749.5"},
        {"decrease below zero", [](MoneyManager& m) { m.DecreaseMoney(800.0f); }, -50.5f, "-50.5"},
        {"cheat", [](MoneyManager& m) { m.MoneyCheat(); }, -50.5f + 10000000.0f, "10.00M"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply(money);
        EXPECT_EQ(money.currentMoney, step.expected);
        EXPECT_EQ(SaveData::MoneyValue(), step.expected);
        EXPECT_EQ(money.GetCurrentMoney(), step.expected);
        EXPECT_EQ(text_->text(), step.text);
    }
}

TEST_F(MoneyManagerTest, MoneyCollectedMovesOnlyTheStore) {
    MoneyManager& money = Build(200.0f);
    Tick();
    money.MoneyCollected(100);
    EXPECT_EQ(SaveData::MoneyValue(), 300.0f);
    EXPECT_EQ(money.GetCurrentMoney(), 300.0f);
    EXPECT_EQ(money.currentMoney, 200.0f);
    EXPECT_EQ(text_->text(), "200");
    // Redraws the text from the store and nothing more: the field still reads 200 a few lines
    // further down.
    money.UpdateCurrentMoney();
    EXPECT_EQ(text_->text(), "300");

    // Also writes only the store, so three values now differ: 5 stored, 200 in the field and 300
    // on screen.
    money.SetCurrentMoney(5.0f);
    EXPECT_EQ(SaveData::MoneyValue(), 5.0f);
    EXPECT_EQ(money.currentMoney, 200.0f);
    EXPECT_EQ(text_->text(), "300");
    // The next change starts from the store, so what was written behind the field is kept.
    money.IncreaseMoney(1.0f);
    EXPECT_EQ(SaveData::MoneyValue(), 6.0f);
    EXPECT_EQ(money.currentMoney, 6.0f);
}

TEST_F(MoneyManagerTest, MoneySpentOnTheUpgradePanelDoesNotComeBackWithTheNextEarning) {
    MoneyManager& money = Build(500.0f);
    Tick();
    // Had the earning started from the field, which still holds 500, the result would be 507.5 and
    // the 300 spent would be back. Starting from the store gives 200 + 7.5.
    SaveData::SetMoneyValue(SaveData::MoneyValue() - 300.0f);  // the panel pays from the store
    money.IncreaseMoney(7.5f);                                 // an end object pays out
    EXPECT_EQ(SaveData::MoneyValue(), 207.5f);
    EXPECT_EQ(money.currentMoney, 207.5f);
    EXPECT_EQ(text_->text(), "207.5");
}

TEST_F(MoneyManagerTest, MoneyIsA32BitFloat) {
    // This is 2 to the power of 24, where neighbouring floats lie 2 apart. Adding 1 lands halfway
    // and rounds back to the even value, so the payout leaves no trace in field or store.
    MoneyManager& money = Build(16777216.0f);
    Tick();
    money.IncreaseMoney(1.0f);
    EXPECT_EQ(money.currentMoney, 16777216.0f);
    EXPECT_EQ(SaveData::MoneyValue(), 16777216.0f);
}

TEST_F(MoneyManagerTest, HeldDeveloperKeyPoursMoneyOnlyInDeveloperMode) {
    MoneyManager& money = Build(0.0f);
    Tick();
    engine_.input().FeedKey(platform::Key::A, true);
    // The key is already held here but developer mode is off, so two frames must add nothing.
    engine_.RunFrames(2, 0.02f);
    EXPECT_EQ(money.currentMoney, 0.0f);
    engine_.SetDeveloperMode(true);
    // The held key pays on every frame, not once per press: two frames at ten million each make
    // the twenty million expected.
    engine_.RunFrames(2, 0.02f);
    EXPECT_EQ(money.currentMoney, 20000000.0f);
    EXPECT_EQ(SaveData::MoneyValue(), 20000000.0f);
    engine_.input().FeedKey(platform::Key::A, false);
    engine_.RunFrames(2, 0.02f);
    EXPECT_EQ(money.currentMoney, 20000000.0f);
}

TEST_F(MoneyManagerTest, SecondManagerRemovesOnlyItself) {
    MoneyManager& first = Build(0.0f);
    auto& other = engine_.scene().CreateObject("Other");
    // A handle rather than a pointer, because it turns false once the component is destroyed and
    // can still be asked after the tick.
    platform::Handle<MoneyManager> second = &other.AddComponent<MoneyManager>();
    Tick();
    EXPECT_FALSE(second);
    // Only the surplus component goes; the object it sat on, and whatever else it may carry, is
    // left alone.
    EXPECT_FALSE(other.IsDestroying());
    EXPECT_EQ(MoneyManager::Instance(), &first);
}

TEST_F(MoneyManagerTest, ResetMoneyDeletesOnlyTheCapitalisedKey) {
    MoneyManager& money = Build(42.0f);
    Tick();
    // This key is not the one the balance is kept under, so removing it leaves the stored 42 as it
    // was.
    engine_.prefs().SetFloat("Money", 7.0f);
    money.ResetMoney();
    EXPECT_FALSE(engine_.prefs().HasKey("Money"));
    EXPECT_EQ(SaveData::MoneyValue(), 42.0f);
}

TEST_F(MoneyManagerTest, ScaleUpPulsesThePanelToOnePointTwoAndBack) {
    MoneyManager& money = Build(0.0f);
    // Starting from half size shows that the pulse aims at fixed scales: it reaches 1.2 and comes
    // to rest at 1.0, whatever the panel had before.
    panel_->transform().SetLocalScale(glm::vec3(0.5f));
    Tick();
    money.ScaleUpMoneyUI();
    // Twenty-five frames of 0.02 s make the half second at which the peak is due. The second run
    // has one frame more, so small rounding in the summed time cannot leave the way back
    // unfinished.
    engine_.RunFrames(25, 0.02f);
    EXPECT_NEAR(panel_->transform().localScale().y, 1.2f, 1e-4f);
    engine_.RunFrames(26, 0.02f);
    EXPECT_NEAR(panel_->transform().localScale().z, 1.0f, 1e-4f);
}

}  // namespace

namespace {

// Every payout of the run is multiplied by 1 + the income value of the upgrade panel's stored
// level; level 1 pays exactly what the caller asks.
TEST_F(MoneyManagerTest, PayoutsAreMultipliedByTheIncomeFactor) {
    struct Case {
        int incomeLevel;
        float increase;
        float paid;
    };
    // The factor is 1 + step * (level - 1): level 3 with 0.25 gives 1.5 and pays 15, level 2 with
    // 0.1 pays 11. Level 0 would give 0.5 by that sum, yet the full 10 is expected, so a level
    // below 1 must never cut a payout.
    const Case cases[] = {{1, 0.25f, 10.0f}, {3, 0.25f, 15.0f}, {2, 0.1f, 11.0f}, {0, 0.5f, 10.0f}};
    auto& holder = engine_.scene()
                       .CreateObject("Config")
                       .AddComponent<Reusable::Managers::GameConfigBehaviour>();
    MoneyManager& money = Build(0.0f);
    Tick();
    float balance = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.incomeLevel << ", step " << c.increase);
        // Step and level change between payouts on the same manager, so the factor has to be
        // worked out anew for each call and not kept from the start.
        holder.upgradeConfig.incomeIncrease = c.increase;
        SaveData::SetIncomeUpgradeLevel(c.incomeLevel);
        // The return value is the amount after the factor, which lets a caller show what was
        // really paid.
        EXPECT_FLOAT_EQ(money.IncreaseMoney(10.0f), c.paid);
        balance += c.paid;
        EXPECT_FLOAT_EQ(SaveData::MoneyValue(), balance);
        EXPECT_FLOAT_EQ(money.currentMoney, balance);
    }
    // Spending is never scaled.
    money.DecreaseMoney(10.0f);
    EXPECT_FLOAT_EQ(SaveData::MoneyValue(), balance - 10.0f);
}

}  // namespace
