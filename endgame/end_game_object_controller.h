#pragma once

#include "platform/core/component.h"

/// An end object of the run-out: projectiles chip its health, it breaks open at the end, and a
/// stickman that reaches it open earns money (a closed one kills the stickman).
class EndGameObjectController : public platform::Component {
public:
    /// Remaining health, given by the road.
    float objectHealth = 0.0f;

    /// True once the object has broken open.
    bool IsOpen() const { return isOpen_; }
    /// A projectile hit of `power`: lowers the health, or opens the object once it is at most 1.
    void CheckObjectHealth(float power);
    /// Pays the object's money once.
    void EarnMoney();

private:
    bool isOpen_ = false;
};
