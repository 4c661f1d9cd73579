#include "frame/game_flow_actions.h"

#include "frame/level_manager.h"

namespace Reusable::Actions {

void GameFlowActions::LevelStarted() {
    onLevelStarted.Invoke();
}

void GameFlowActions::LevelCreated() {
    onLevelCreated.Invoke();
}

void GameFlowActions::LevelCompleted(Managers::LevelType levelType) {
    // The flag is set before any listener runs, so listeners already see the level as done.
    if (auto* manager = Managers::LevelManager::Instance()) manager->levelCompleted = true;
    onLevelCompleted.Invoke(levelType);
}

void GameFlowActions::LevelFailed() {
    if (auto* manager = Managers::LevelManager::Instance()) manager->gameOver = true;
    onLevelFailed.Invoke();
}

}  // namespace Reusable::Actions
