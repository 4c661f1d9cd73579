#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/tween/ease.h"

/// The money stack on top of an end object: the first piece hops on hits, and when the object
/// opens every piece drops as a real rigid body.
class MoneysController : public platform::Component {
public:
    /// The money pieces, each with a rigid body that stays kinematic until the object opens.
    std::vector<platform::Handle<platform::SceneObject>> moneys;
    /// Downward impulse given to each piece when the object opens.
    float force = 1.0f;
    /// Particle effect switched off when the object opens.
    platform::Handle<platform::SceneObject> partical;
    /// Easing of the hit hop.
    platform::tween::Ease tweenType = platform::tween::Ease::OutQuad;
    /// Seconds of one half of the hit hop.
    float time = 0.1f;

    /// The hit hop of the first piece, unless it is already tweening.
    void Damage();
    /// Drops the money: every piece becomes dynamic and is kicked straight down.
    void Explosion();
};
