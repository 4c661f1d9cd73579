#pragma once

#include "platform/core/component.h"

namespace Reusable::Utils {

/// Switches its own object off when the level starts.
class DisableOnLevelStart : public platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Disable();
};

}  // namespace Reusable::Utils
