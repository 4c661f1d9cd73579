#pragma once

#include <memory>
#include <vector>

#include "frame/i_level_manager.h"
#include "frame/level_creator.h"
#include "frame/level_type.h"
#include "frame/level_type1.h"
#include "frame/non_persistent_singleton.h"
#include "platform/core/handle.h"

namespace Reusable::Managers {

/// Chooses the level content of the scene from the saved counters, raises level created, and
/// keeps the status flags of the level being played.
class LevelManager : public Singleton::NonPersistentSingleton<LevelManager>, public ILevelManager {
public:
    /// Test switch: play levelType1ToTest instead of the saved progress.
    bool testMode = false;
    /// The level played in test mode.
    std::shared_ptr<const LevelType1> levelType1ToTest;
    /// The creator called after the choice (required).
    platform::Handle<LevelCreator> levelCreator;
    /// The kind this manager serves; selects the per-kind counter.
    LevelType levelType = LevelType_1;
    /// The levels in first-play order.
    std::vector<std::shared_ptr<const LevelType1>> allLevels;
    /// The levels cycled once allLevels is exhausted.
    std::vector<std::shared_ptr<const LevelType1>> repeatLevels;
    /// The level chosen for this scene load (a copy of the chosen asset), set on creation.
    LevelType1 currentLevelType1Content;
    /// Set by the hub when level completed is raised.
    bool levelCompleted = false;
    /// Set by the hub when level failed is raised.
    bool gameOver = false;
    /// Set when the level-started event comes.
    bool levelStarted = false;

    /// Chooses currentLevelType1Content: counter n plays allLevels[n - 1], then cycles
    /// repeatLevels.
    void SetupLevelIndex() override;
    /// Set-up run on creation: choose, create, raise level created, listen to level started.
    virtual void Initialize();

    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnLevelStarted();
};

}  // namespace Reusable::Managers
