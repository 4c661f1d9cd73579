/*
 * Loads the global and per-kind level counters from the preference store on creation and writes
 * them back when a level is completed. Values pass through LevelCounter, so the counters held in
 * memory are at least 1. Listening to the hub follows the enabled state of the component.
 */
#include "frame/save_system.h"

#include <string>

#include "frame/game_flow_actions.h"
#include "frame/level_counter.h"
#include "frame/player_pref_constants.h"
#include "platform/core/engine.h"
#include "platform/storage/preference_store.h"

namespace Reusable::Save {

namespace {
constexpr int DefaultCounter = 1;
}

std::string SaveSystem::GameTypeKey(Managers::LevelType levelType) {
    // LevelType_2 has the value 1, so its key is GAME_TYPE_1.
    return std::string(PlayerPrefConstants::GAME_TYPE_KEY) +
           std::to_string(static_cast<int>(levelType));
}

int SaveSystem::LoadedCounter(Managers::LevelType levelType) {
    const auto* save = Instance();
    const auto index = static_cast<std::size_t>(levelType);
    // A negative kind turns into a huge index in the unsigned cast, so this one comparison covers
    // both ends of the range.
    if (!save || index >= save->currentLevelsForEachGameType.size()) return DefaultCounter;
    return save->currentLevelsForEachGameType[index];
}

void SaveSystem::OnCreate() {
    NonPersistentSingleton<SaveSystem>::OnCreate();
    auto& prefs = engine().prefs();
    currentLevelsForEachGameType.clear();
    // Pushing in value order makes each position equal its LevelType value, which LoadedCounter
    // and LevelCompleted rely on.
    for (int type = 0; type < Managers::LevelTypeCount; ++type) {
        const auto key = GameTypeKey(static_cast<Managers::LevelType>(type));
        currentLevelsForEachGameType.push_back(
            LevelCounter::Read(prefs.GetInt(key, DefaultCounter)));
    }
    currentLevel =
        LevelCounter::Read(prefs.GetInt(PlayerPrefConstants::CURRENT_LEVEL_KEY, DefaultCounter));
}

void SaveSystem::OnEnable() {
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelCompleted.Add(this, &SaveSystem::LevelCompleted);
    }
}

void SaveSystem::OnDisable() {
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelCompleted.Remove(this, &SaveSystem::LevelCompleted);
    }
}

void SaveSystem::LevelCompleted(Managers::LevelType levelType) {
    currentLevel = LevelCounter::Next(currentLevel);
    levelCountIncreased = true;
    auto& prefs = engine().prefs();
    // The in-memory per-kind list keeps the value it was loaded with until the next scene.
    const auto index = static_cast<std::size_t>(levelType);
    // A kind loaded as 4 is stored as 5 while LoadedCounter still returns 4 in this scene. A kind
    // outside the list is read from the store, and Next raises a value below 1 to 1 before adding.
    const int loaded = index < currentLevelsForEachGameType.size()
                           ? currentLevelsForEachGameType[index]
                           : prefs.GetInt(GameTypeKey(levelType), DefaultCounter);
    prefs.SetInt(GameTypeKey(levelType), LevelCounter::Next(loaded));
    prefs.SetInt(PlayerPrefConstants::CURRENT_LEVEL_KEY, currentLevel);
    prefs.Save();
}

void SaveSystem::OnQuit() {
    if (!resetSaveFile) return;
    auto& prefs = engine().prefs();
    for (int type = 0; type < Managers::LevelTypeCount; ++type) {
        // Once its key is deleted, a counter reads as DefaultCounter when next loaded.
        prefs.DeleteKey(GameTypeKey(static_cast<Managers::LevelType>(type)));
    }
    prefs.DeleteKey(PlayerPrefConstants::CURRENT_LEVEL_KEY);
    engine().log().Info("Reset save file successful!");
}

}  // namespace Reusable::Save
