#pragma once

#include <vector>

#include "frame/stickman_data.h"

namespace Reusable::Managers {

/// The main tuning asset of the game, loaded from content and read-only at run time.
/// Times are in seconds, distances in world units.
struct GameConfig {
    /// Forward speed of the crowd, world units per second.
    float playerMovementSpeed = 0.0f;
    /// World units of sideways movement per world unit of finger drag.
    float playerSensitivity = 0.0f;
    /// Kept with the asset; nothing reads it.
    float playerBack = 0.0f;
    /// Delay before the back-move factor starts easing back.
    float backMoveTime = 0.0f;
    /// Forward speed factor set when the end game is over.
    float endGameSpeedMultiply = 0.0f;
    /// One record per stickman type, indexed by the type number.
    std::vector<StickmanData> StickmenData;
    /// Time the leader takes to reach the fire pipe on entering the collecting stage.
    float StickmanMoveFirePipeTime = 0.0f;
    /// Kept with the asset; nothing reads it.
    float StageMovementSpeedMultiply = 0.0f;
    /// Factor on sideways sensitivity inside the collecting stage.
    float StageDragSensMultiply = 0.0f;
    /// Length of the stage's advance moves and of the fire head's pouring.
    float StageActionTime = 0.0f;
    /// Wait before the fire head starts to pour.
    float PlayerEnterStage2FireDelay = 0.0f;
    /// Extra wait in the stage entry and before the fire head opens.
    float StageActionDelayTime = 0.0f;
    /// Base travel distance of a projectile.
    float projectileLife = 0.0f;
    /// Projectile speed, world units per second.
    float projectileSpeed = 0.0f;
    /// Base money paid when an end-game object is cashed.
    float endGamaMoneyValue = 0.0f;

    /// The record of stickman type `type`, or nullptr when the list has none for it.
    const StickmanData* Stickman(int type) const {
        if (type < 0 || type >= static_cast<int>(StickmenData.size())) return nullptr;
        return &StickmenData[static_cast<std::size_t>(type)];
    }
};

}  // namespace Reusable::Managers
