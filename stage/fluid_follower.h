#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

/// Keeps its object a set distance ahead of the crowd once the crowd has come that close.
class FluidFollower : public platform::Component {
public:
    /// The distance kept ahead of the crowd (set in the editor).
    float tiggerDistance = 0.0f;
    /// The crowd's sideways-moving object, taken before the first frame.
    platform::Handle<platform::SceneObject> player;

    void OnStart() override;
    void OnUpdate() override;
};
