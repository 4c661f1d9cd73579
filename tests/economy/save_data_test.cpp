/*
 * Checks stored player progress: the defaults on an empty store, the keys and types behind the
 * setters, and the text form of the mob level list. The fixture tests write through the static
 * SaveData functions and read the same values back from the engine's preference store, so a
 * renamed key is caught even when setter and getter still agree. The parsing tests work on plain
 * text and create no engine.
 */
#include "economy/save_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/storage/preference_store.h"

namespace {

using GameData::SaveData;

// GoogleTest constructs the fixture anew for each test, so the engine exists before a test body
// calls the static SaveData functions.
class SaveDataTest : public ::testing::Test {
protected:
    platform::Engine engine_;
    platform::PreferenceStore& prefs() { return engine_.prefs(); }
};

TEST_F(SaveDataTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(SaveData::HighScore(), 0.0f);
    EXPECT_EQ(SaveData::HighScoreRoads(), 0.0f);
    EXPECT_EQ(SaveData::MoneyValue(), 0.0f);
    EXPECT_EQ(SaveData::AddMemberUpgradeLevel(), 1);
    EXPECT_EQ(SaveData::IncomeUpgradeLevel(), 1);
}

TEST_F(SaveDataTest, WritesGoStraightToTheirKeysAndTypes) {
    SaveData::SetHighScore(12.5f);
    SaveData::SetHighScoreRoads(3.0f);
    SaveData::SetMoneyValue(250.0f);
    SaveData::SetAddMemberUpgradeLevel(3);
    SaveData::SetIncomeUpgradeLevel(4);
    // The fallback of -1 differs from the values written, so a missing key cannot pass for a
    // stored one.
    EXPECT_EQ(prefs().GetFloat("highScore", -1.0f), 12.5f);
    EXPECT_EQ(prefs().GetFloat("highScoreRoads", -1.0f), 3.0f);
    EXPECT_EQ(prefs().GetFloat("money", -1.0f), 250.0f);
    EXPECT_EQ(prefs().GetInt("addMemberUpgradeLevel", -1), 3);
    EXPECT_EQ(prefs().GetInt("incomeUpgradeLevel", -1), 4);
    // Keys are exact, case included: "Money" is another key.
    EXPECT_FALSE(prefs().HasKey("Money"));
    EXPECT_EQ(SaveData::MoneyValue(), 250.0f);
}

TEST_F(SaveDataTest, MoneyKeepsThe32BitFloatLossAboveTwoToThe24) {
    // A 32-bit float holds 24 significant bits, so this literal is already 16777216. Adding 1
    // lands halfway between 16777216 and 16777218 and rounds back down, so single coins no longer
    // raise the balance.
    SaveData::SetMoneyValue(16777217.0f);
    EXPECT_EQ(SaveData::MoneyValue(), 16777216.0f);
    SaveData::SetMoneyValue(SaveData::MoneyValue() + 1.0f);
    EXPECT_EQ(SaveData::MoneyValue(), 16777216.0f);
}

TEST_F(SaveDataTest, SaveMobsStoresTheJoinedListAndKeepsTheVeryList) {
    auto levels = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{3, 1, -2});
    SaveData::SaveMobs(levels);
    EXPECT_EQ(prefs().GetString("mobLevels"), "3,1,-2");
    EXPECT_EQ(SaveData::savedMobs(), levels);  // the same list, not a copy
    levels->push_back(7);
    EXPECT_EQ(SaveData::savedMobs()->size(), 4u);

    SaveData::SaveMobs(std::make_shared<std::vector<std::int32_t>>());
    EXPECT_TRUE(prefs().HasKey("mobLevels"));
    EXPECT_EQ(prefs().GetString("mobLevels", "x"), "");
    EXPECT_EQ(SaveData::GetMobLevels(prefs().GetString("mobLevels")), std::nullopt);
}

TEST(SaveDataMobLevels, ParsesTheStoredFormat) {
    using Levels = std::optional<std::vector<std::int32_t>>;
    struct Case {
        const char* text;
        Levels expected;
    };
    // One bad element rejects the whole text instead of being skipped. Whitespace may surround a
    // number but not split a sign from its digits, and 2147483648 is refused rather than wrapped.
    const Case cases[] = {
        {"4,2,7", std::vector<std::int32_t>{4, 2, 7}},
        {"4, 2", std::vector<std::int32_t>{4, 2}},
        {" 4\t,\n2 ", std::vector<std::int32_t>{4, 2}},
        {"+4,-2,-0", std::vector<std::int32_t>{4, -2, 0}},
        {"2147483647,-2147483648", std::vector<std::int32_t>{2147483647, -2147483647 - 1}},
        {"7", std::vector<std::int32_t>{7}},
        {"4;2", std::nullopt},
        {"", std::nullopt},
        {"1,,2", std::nullopt},
        {"1,2,", std::nullopt},
        {",1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"+", std::nullopt},
        {"- 4", std::nullopt},
        {"+-4", std::nullopt},
        {"4 2", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"[1,2]", std::nullopt},
        {"1,x,2", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveData::GetMobLevels(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(SaveDataMobLevels, JoinedFormRoundTrips) {
    const std::vector<std::int32_t> levels{3, 1, 2, -5, 2147483647};
    EXPECT_EQ(SaveData::JoinMobLevels(levels), "3,1,2,-5,2147483647");
    EXPECT_EQ(SaveData::GetMobLevels(SaveData::JoinMobLevels(levels)), levels);
}

}  // namespace
