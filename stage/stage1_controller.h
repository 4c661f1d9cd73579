#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class SceneObject;
}  // namespace platform

class CollectTubeController;
class Stage2Controller;

/// Root of the target area of a collecting stage: names the pouring area its targets feed.
class Stage1Controller : public platform::Component {
public:
    /// The pouring area that the targets of this area feed (set in the editor).
    platform::Handle<Stage2Controller> stage2Controller;

    /// The collect tube a target below a target area fills: through the nearest
    /// Stage1Controller above `target`, its pouring area and that area's tube; nullptr if any
    /// link is missing.
    static CollectTubeController* CollectTubeFor(const platform::SceneObject& target);
};
