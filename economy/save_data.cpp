/*
 * Reads and writes the player's saved numbers through the preference store of the current engine,
 * with no cached copies of the scalar values. The crowd-member levels are the exception: SaveMobs
 * writes them as comma-separated text and also keeps the list itself in a process-wide slot, while
 * GetMobLevels turns such text back into a new list without touching the store or the slot.
 */
#include "economy/save_data.h"

#include <charconv>

#include "platform/core/engine.h"
#include "platform/storage/preference_store.h"

namespace GameData {
namespace {

// Looked up on each call instead of being kept, so an engine must be current whenever an accessor
// runs.
platform::PreferenceStore& Store() {
    return platform::Engine::Current().prefs();
}

// White space as the game's integer parsing knows it: tab, line feed, vertical tab, form feed,
// carriage return and blank.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One piece of the mob-levels string: blanks, an optional sign, decimal digits, blanks.
std::optional<std::int32_t> ParsePiece(std::string_view piece) {
    while (!piece.empty() && IsBlank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsBlank(piece.back())) piece.remove_suffix(1);
    std::string_view digits = piece;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    // Rejects blank pieces and a lone sign, and guarantees that piece.front() below has a
    // character to read.
    if (digits.empty()) return std::nullopt;
    // Refuses inner blanks and a second sign, as in "1 2" or "+-5".
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // from_chars takes a minus sign but not a plus, and reports values outside 32 bits.
    const std::string_view number = piece.front() == '+' ? digits : piece;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number such as 2147483648 does not fit 32 bits and is refused, not clamped.
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    return value;
}

// Starts as an empty list, and SaveMobs turns null away, so the slot holds a list at all times.
std::shared_ptr<std::vector<std::int32_t>>& SavedMobsSlot() {
    static std::shared_ptr<std::vector<std::int32_t>> saved =
        std::make_shared<std::vector<std::int32_t>>();
    return saved;
}

}  // namespace

float SaveData::HighScore() {
    return Store().GetFloat(kHighScoreKey, 0.0f);
}

void SaveData::SetHighScore(float value) {
    Store().SetFloat(kHighScoreKey, value);
}

float SaveData::HighScoreRoads() {
    return Store().GetFloat(kHighScoreRoadsKey, 0.0f);
}

void SaveData::SetHighScoreRoads(float value) {
    Store().SetFloat(kHighScoreRoadsKey, value);
}

float SaveData::MoneyValue() {
    return Store().GetFloat(kMoneyKey, 0.0f);
}

void SaveData::SetMoneyValue(float value) {
    Store().SetFloat(kMoneyKey, value);
}

// Defaults to 1, not 0, because upgrade levels count from 1.
int SaveData::AddMemberUpgradeLevel() {
    return Store().GetInt(kAddMemberUpgradeLevelKey, 1);
}

void SaveData::SetAddMemberUpgradeLevel(int value) {
    Store().SetInt(kAddMemberUpgradeLevelKey, value);
}

int SaveData::IncomeUpgradeLevel() {
    return Store().GetInt(kIncomeUpgradeLevelKey, 1);
}

void SaveData::SetIncomeUpgradeLevel(int value) {
    Store().SetInt(kIncomeUpgradeLevelKey, value);
}

std::string SaveData::JoinMobLevels(const std::vector<std::int32_t>& levels) {
    std::string joined;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) joined.push_back(',');
        joined += std::to_string(levels[i]);
    }
    return joined;
}

void SaveData::SaveMobs(std::shared_ptr<std::vector<std::int32_t>> mobMembersLevels) {
    if (!mobMembersLevels) return;
    // The text is built before the move below, which leaves the parameter null. The list is
    // shared, not copied, so later edits to it show in savedMobs but not in the stored text.
    Store().SetString(kMobLevelsKey, JoinMobLevels(*mobMembersLevels));
    SavedMobsSlot() = std::move(mobMembersLevels);
}

std::optional<std::vector<std::int32_t>> SaveData::GetMobLevels(std::string_view mobLevelsString) {
    std::vector<std::int32_t> levels;
    while (true) {
        const auto comma = mobLevelsString.find(',');
        // Without a comma, find returns npos and substr takes the whole rest, which makes it the
        // last piece.
        const auto value = ParsePiece(mobLevelsString.substr(0, comma));
        // One bad piece discards the whole result: "3,x,2" yields nothing rather than a shorter
        // list, and so does "3," because of its empty last piece.
        if (!value) return std::nullopt;
        levels.push_back(*value);
        if (comma == std::string_view::npos) return levels;
        mobLevelsString.remove_prefix(comma + 1);
    }
}

// Returns a reference to the slot itself, so a caller that keeps the reference sees the list of
// the next SaveMobs call; copy the pointer to hold on to the present one.
const std::shared_ptr<std::vector<std::int32_t>>& SaveData::savedMobs() {
    return SavedMobsSlot();
}

}  // namespace GameData
