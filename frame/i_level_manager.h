#pragma once

namespace Reusable::Managers {

/// A level manager: chooses the level content for the scene.
class ILevelManager {
public:
    virtual ~ILevelManager() = default;
    /// Chooses the level content from the saved counters (or the test level).
    virtual void SetupLevelIndex() = 0;
};

}  // namespace Reusable::Managers
