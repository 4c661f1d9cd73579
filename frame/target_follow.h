#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace Reusable::Utils {

/// Keeps the object at a fixed offset from a target, optionally at its starting height.
class TargetFollow : public platform::Component {
public:
    /// Keep the height the object had before the first frame.
    bool keepStartingYPosition = false;
    /// Offset from the target.
    glm::vec3 followOffset{0.0f};
    /// The object followed.
    platform::Handle<platform::SceneObject> followTarget;
    /// World height taken before the first frame.
    float startingYPosition = 0.0f;

    void OnStart() override;
    void OnUpdate() override;
    void OnSettingsChanged() override;
};

}  // namespace Reusable::Utils
