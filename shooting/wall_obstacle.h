#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class Animator;
}  // namespace platform

namespace Obstacles {

/// A wall that throws the crowd back 3 units each time the crowd runs into it and falls over
/// after a set number of pushes.
class WallObstacle : public platform::Component {
public:
    /// Id of the animation trigger "Fall".
    static const int Fall;
    /// How far back along its local z each push throws the crowd.
    static constexpr float kPushBack = 3.0f;
    /// Seconds a push takes.
    static constexpr float kPushSeconds = 0.25f;

    /// Number of pushes after which the wall falls (set in the editor).
    int health = 3;
    /// Pushes so far.
    int currentHealth = 0;
    /// True once the wall has fallen.
    bool isObsDisabled = false;
    /// Plays the fall (set in the editor).
    platform::Handle<platform::Animator> animator;

    void OnTriggerEnter(const platform::Contact& contact) override;
};

}  // namespace Obstacles
