#pragma once

namespace Reusable::Managers {

/// A level creator: the hook in which level content would be built.
class ILevelCreator {
public:
    virtual ~ILevelCreator() = default;
    /// Builds the level content (here only a reminder in the log).
    virtual void CreateLevel() = 0;
};

}  // namespace Reusable::Managers
