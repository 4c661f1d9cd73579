#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace platform {
class SineDeformer;
}  // namespace platform

/// Wakes a blob's wobble when the crowd comes near and hides the blob once the crowd is there.
class BlobOpenController : public platform::Component {
public:
    /// Forward distance at which the wobble starts (set in the editor).
    float openDistance = 0.0f;
    /// Forward distance at which the object is hidden (set in the editor).
    float closeDistance = 0.0f;
    /// The sine deformer on the same object, found at start.
    platform::Handle<platform::SineDeformer> waveDeformer;
    /// The crowd's sideways-moving object, taken at start.
    platform::Handle<platform::SceneObject> player;
    /// The controller works while true.
    bool isOpen = true;

    void OnStart() override;
    void OnUpdate() override;

private:
    float Distance() const;
};
