#pragma once

#include "frame/i_level_creator.h"
#include "platform/core/component.h"

namespace Reusable::Managers {

/// Level creator of LevelManager; the game manager builds the actual layout.
class LevelCreator : public platform::Component, public ILevelCreator {
public:
    /// Logs the reminder warning where level building would go.
    void CreateLevel() override;
};

/// Logs the reminder that every level creator gives where level building would go.
void LogCreateLevelReminder();

}  // namespace Reusable::Managers
