#pragma once

#include <string>
#include <vector>

#include "frame/level_type.h"
#include "frame/non_persistent_singleton.h"

namespace Reusable::Save {

/// Loads the stored level counters when the scene starts and advances them when a level is
/// completed.
class SaveSystem : public Singleton::NonPersistentSingleton<SaveSystem> {
public:
    /// Test switch: delete the counters when the application quits.
    bool resetSaveFile = false;
    /// Per-kind counters as loaded, indexed by LevelType value; not changed afterwards.
    std::vector<int> currentLevelsForEachGameType;
    /// The global level counter (counted from 1).
    int currentLevel = 1;
    /// True once a completion advanced currentLevel in this scene.
    bool levelCountIncreased = false;

    /// Records a completed level of `levelType`: advances and stores the counters.
    void LevelCompleted(Managers::LevelType levelType);

    /// The scene's per-kind counter of `levelType` as loaded; 1 (the first level) when the
    /// scene has no save system.
    static int LoadedCounter(Managers::LevelType levelType);

    /// Key of the stored per-kind counter of `levelType` ("GAME_TYPE_" and the value).
    static std::string GameTypeKey(Managers::LevelType levelType);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnQuit() override;
};

}  // namespace Reusable::Save
