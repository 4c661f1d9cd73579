#pragma once

#include "frame/i_level_creator.h"
#include "platform/core/component.h"

namespace Reusable::Managers {

/// Level creator of Level2Manager.
class Level2Creator : public platform::Component, public ILevelCreator {
public:
    /// Logs the reminder warning where level building would go.
    void CreateLevel() override;
};

}  // namespace Reusable::Managers
