#pragma once

#include <string>

namespace Reusable::Managers {

/// Tuning of one stickman (weapon) type, kept in GameConfig::StickmenData at the type's index.
struct StickmanData {
    /// Label of the record for level designers.
    std::string Header;
    /// Base attack speed: throw animation speed, and throws per second for timed throwers.
    float AttakSpeed = 0.0f;
    /// Base power of this type's projectile.
    float Power = 0.0f;
    /// True: the attack animation drives the throw; false: a timed routine throws.
    bool IsProjectileThrower = false;
};

}  // namespace Reusable::Managers
