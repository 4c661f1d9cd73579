#pragma once

#include "frame/level_type.h"
#include "platform/core/component.h"

namespace Reusable::Utils {

/// Switches its own object off when the level is completed.
class DisableOnLevelComplete : public platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Disable(Managers::LevelType levelType);
};

}  // namespace Reusable::Utils
