#include "frame/level_manager.h"

#include "frame/game_flow_actions.h"
#include "frame/save_system.h"

namespace Reusable::Managers {

namespace {

// Per-kind counter as loaded by the save system; a scene without one plays the first level.
int KindCounter(LevelType levelType) {
    const auto* save = Save::SaveSystem::Instance();
    const auto index = static_cast<std::size_t>(levelType);
    if (!save || index >= save->currentLevelsForEachGameType.size()) return 1;
    return save->currentLevelsForEachGameType[index];
}

}  // namespace

void LevelManager::SetupLevelIndex() {
    const int n = KindCounter(levelType);
    std::shared_ptr<const LevelType1> chosen;
    if (testMode) {
        chosen = levelType1ToTest;
    } else {
        const int i = n - 1;  // the counter counts from 1
        const int all = static_cast<int>(allLevels.size());
        const int repeat = static_cast<int>(repeatLevels.size());
        if (i >= 0 && i < all) {
            chosen = allLevels[static_cast<std::size_t>(i)];
        } else if (repeat > 0) {
            const int j = i - all;
            chosen = repeatLevels[static_cast<std::size_t>(((j % repeat) + repeat) % repeat)];
        }
    }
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
