#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

class FireHeadController;
class Stage2Controller;

/// The collect tube of a stage: gathers the lbs of the broken targets and hands them to its
/// fire head when the crowd enters the pouring area.
class CollectTubeController : public platform::Component {
public:
    /// The tube's fire head.
    platform::Handle<FireHeadController> FireHead;
    /// The pouring area this tube belongs to.
    platform::Handle<Stage2Controller> stage2Controller;
    /// Lbs that the stage's targets hold in all; the fire head lowers it while it pours.
    float allLbs = 0.0f;

    /// Lbs collected so far.
    float currentLbs() const { return currentLbs_; }
    /// A piece arriving in the tube adds its lbs.
    void AddBlob(float lbs);

private:
    float currentLbs_ = 0.0f;
};
