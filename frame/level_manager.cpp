/*
 * Picks the level content when the scene's manager is created, then announces the level and
 * follows its start. The choice comes before the creator call and the created event, so both find
 * the content in place.
 */
#include "frame/level_manager.h"

#include "frame/cyclic_index.h"
#include "frame/game_flow_actions.h"
#include "frame/save_system.h"

namespace Reusable::Managers {

void LevelManager::SetupLevelIndex() {
    const int n = Save::SaveSystem::LoadedCounter(levelType);
    std::shared_ptr<const LevelType1> chosen;
    if (testMode) {
        chosen = levelType1ToTest;
    } else {
        // With 5 levels, 3 repeat levels and counter 7, i is 6 and j is 1, so repeatLevels[1] is
        // played.
        const int i = n - 1;  // the counter counts from 1
        const int all = static_cast<int>(allLevels.size());
        const int repeat = static_cast<int>(repeatLevels.size());
        if (i >= 0 && i < all) {
            chosen = allLevels[static_cast<std::size_t>(i)];
        } else if (repeat > 0) {
            const int j = i - all;
            chosen = repeatLevels[static_cast<std::size_t>(Utils::CyclicIndex(j, repeat))];
        }
    }
    // With no match, for example when both lists are empty, the content keeps its previous value.
    if (chosen) currentLevelType1Content = *chosen;
}

void LevelManager::Initialize() {
    SetupLevelIndex();
    if (levelCreator) levelCreator->CreateLevel();
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelCreated.Invoke();
        hub->onLevelStarted.Add(this, &LevelManager::OnLevelStarted);
    }
}

void LevelManager::OnCreate() {
    NonPersistentSingleton<LevelManager>::OnCreate();
    Initialize();
}

void LevelManager::OnDestroy() {
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelStarted.Remove(this, &LevelManager::OnLevelStarted);
    }
}

void LevelManager::OnLevelStarted() {
    levelStarted = true;
}

}  // namespace Reusable::Managers
