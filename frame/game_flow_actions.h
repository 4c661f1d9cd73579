#pragma once

#include "frame/level_type.h"
#include "frame/non_persistent_singleton.h"
#include "platform/core/action.h"

namespace Reusable::Actions {

/// The level event hub of a scene: started, created, completed and failed. Listeners add and
/// remove themselves on the public callbacks.
class GameFlowActions : public Singleton::NonPersistentSingleton<GameFlowActions> {
public:
    /// The player's first touch started the level.
    platform::Action<> onLevelStarted;
    /// The level manager built the level.
    platform::Action<> onLevelCreated;
    /// The level was won, with its kind.
    platform::Action<Managers::LevelType> onLevelCompleted;
    /// The level was lost.
    platform::Action<> onLevelFailed;

    /// Raises level started.
    void LevelStarted();
    /// Raises level created.
    void LevelCreated();
    /// Marks the level manager's level as completed, then raises level completed.
    void LevelCompleted(Managers::LevelType levelType);
    /// Marks the level manager's level as over, then raises level failed.
    void LevelFailed();
};

}  // namespace Reusable::Actions
