#pragma once

#include <memory>
#include <vector>

#include "frame/cyclic_index.h"
#include "frame/game_flow_actions.h"
#include "frame/i_level_manager.h"
#include "frame/level_type.h"
#include "frame/level_type1.h"
#include "frame/non_persistent_singleton.h"
#include "frame/save_system.h"
#include "platform/core/handle.h"

namespace Reusable::Managers {

/// Shared body of the level managers of the two other level kinds. Unlike LevelManager they
/// index allLevels with the counter itself and cycle repeatLevels by the counter itself, so a
/// counter that starts at 1 never plays allLevels[0].
template <class T, class Creator>
class DirectIndexLevelManager : public Singleton::NonPersistentSingleton<T>, public ILevelManager {
public:
    /// Test switch: play levelType1ToTest instead of the saved progress.
    bool testMode = false;
    /// The level played in test mode.
    std::shared_ptr<const LevelType1> levelType1ToTest;
    /// The creator called after the choice (required).
    platform::Handle<Creator> levelCreator;
    /// The kind this manager serves; selects the per-kind counter.
    LevelType levelType = LevelType_1;
    /// The levels in first-play order.
    std::vector<std::shared_ptr<const LevelType1>> allLevels;
    /// The levels cycled once allLevels is exhausted.
    std::vector<std::shared_ptr<const LevelType1>> repeatLevels;
    /// The level chosen for this scene load (a copy of the chosen asset), set on creation.
    LevelType1 currentLevelType1Content;

    /// Chooses currentLevelType1Content: allLevels[n] while n is inside it, else
    /// repeatLevels[n mod count].
    void SetupLevelIndex() override {
        const int n = Save::SaveSystem::LoadedCounter(levelType);
        if (testMode) return Choose(levelType1ToTest);
        const int all = static_cast<int>(allLevels.size());
        const int repeat = static_cast<int>(repeatLevels.size());
        if (n >= 0 && n < all) return Choose(allLevels[static_cast<std::size_t>(n)]);
        if (repeat == 0) return;
        Choose(repeatLevels[static_cast<std::size_t>(Utils::CyclicIndex(n, repeat))]);
    }

    /// Chooses, creates and raises level created.
    void OnCreate() override {
        Singleton::NonPersistentSingleton<T>::OnCreate();
        SetupLevelIndex();
        if (levelCreator) levelCreator->CreateLevel();
        if (auto* hub = Actions::GameFlowActions::Instance()) hub->onLevelCreated.Invoke();
    }

private:
    void Choose(const std::shared_ptr<const LevelType1>& level) {
        if (level) currentLevelType1Content = *level;
    }
};

}  // namespace Reusable::Managers
