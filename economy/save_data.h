#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameData {

/// Typed access to the player's long-lived numbers in the preference store of the running engine.
/// Every read goes to the store and every write goes straight to it; nothing here forces the
/// store to disk (the level code saves it at level completion and at quit).
class SaveData {
public:
    SaveData() = delete;

    /// Key of the best distance.
    static constexpr std::string_view kHighScoreKey = "highScore";
    /// Key of the best number of end roads entered.
    static constexpr std::string_view kHighScoreRoadsKey = "highScoreRoads";
    /// Key of the money balance.
    static constexpr std::string_view kMoneyKey = "money";
    /// Key of the add-member level of the upgrade panel.
    static constexpr std::string_view kAddMemberUpgradeLevelKey = "addMemberUpgradeLevel";
    /// Key of the income level of the upgrade panel.
    static constexpr std::string_view kIncomeUpgradeLevelKey = "incomeUpgradeLevel";
    /// Key of the crowd-member levels written by SaveMobs.
    static constexpr std::string_view kMobLevelsKey = "mobLevels";

    /// The stored best result (0 when absent).
    static float HighScore();
    /// Stores the best result.
    static void SetHighScore(float value);

    /// The stored best number of end roads entered in one run (0 when absent).
    static float HighScoreRoads();
    /// Stores the best number of end roads entered.
    static void SetHighScoreRoads(float value);

    /// The stored money balance (0 when absent); a 32-bit float, never rounded.
    static float MoneyValue();
    /// Stores the money balance.
    static void SetMoneyValue(float value);

    /// The stored add-member level of the upgrade panel (1 when absent).
    static int AddMemberUpgradeLevel();
    /// Stores the add-member level.
    static void SetAddMemberUpgradeLevel(int value);

    /// The stored income level of the upgrade panel (1 when absent).
    static int IncomeUpgradeLevel();
    /// Stores the income level.
    static void SetIncomeUpgradeLevel(int value);

    /// Stores the list as "3,1,2" under "mobLevels" and keeps the very list in savedMobs.
    /// A null list is ignored.
    static void SaveMobs(std::shared_ptr<std::vector<std::int32_t>> mobMembersLevels);

    /// Parses a "3,1,2" string into a new list; nullopt at the first piece that is not a 32-bit
    /// decimal integer (optional sign and surrounding white space allowed), and for "".
    static std::optional<std::vector<std::int32_t>> GetMobLevels(std::string_view mobLevelsString);

    /// The list last given to SaveMobs (an empty list before the first call).
    static const std::shared_ptr<std::vector<std::int32_t>>& savedMobs();

    /// The joined form SaveMobs stores: decimal ints separated by "," only.
    static std::string JoinMobLevels(const std::vector<std::int32_t>& levels);
};

}  // namespace GameData
