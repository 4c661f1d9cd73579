#pragma once

#include "frame/level_type.h"
#include "frame/non_persistent_singleton.h"
#include "platform/core/action.h"

namespace Reusable::Utils {

/// Developer events that simulate a level's end; nothing in the game listens to them.
class TestActions : public Singleton::NonPersistentSingleton<TestActions> {
public:
    /// Simulated completion, with its kind.
    platform::Action<Managers::LevelType> onLevelCompleted;
    /// Simulated failure.
    platform::Action<> onLevelFailed;
};

}  // namespace Reusable::Utils
