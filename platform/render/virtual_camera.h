#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {

class SceneObject;

/// Projection settings a rig hands to the camera it drives.
struct Lens {
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
};

/// A camera placement and lens, as a rig wants it or as a brain blends it.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Lens lens;
};

/// A virtual camera rig: a wished-for view that the main camera's CameraBrain takes on while
/// the rig is live. A rig is on while the component is enabled and its object active; among
/// the rigs that are on, the highest priority wins and, at equal priority, the one switched on
/// most recently.
///
/// Pose: with a follow target the rig sits at the target's position plus `followOffset`
/// (world axes), else at its own object's position; with a look-at target it turns toward
/// the target's position plus `lookAtOffset`, else it keeps its own object's rotation.
class VirtualCamera : public Component {
public:
    /// Rank among rigs that are on (higher wins).
    int priority() const { return priority_; }
    void SetPriority(int p) { priority_ = p; }
    /// Object followed (empty: the rig's own position is used).
    SceneObject* follow() const { return follow_.Get(); }
    void SetFollow(SceneObject* target) { follow_ = target; }
    /// Object looked at (empty: the rig's own rotation is used).
    SceneObject* lookAt() const { return lookAt_.Get(); }
    void SetLookAt(SceneObject* target) { lookAt_ = target; }
    /// World offset from the follow target.
    glm::vec3 followOffset() const { return followOffset_; }
    void SetFollowOffset(const glm::vec3& o) { followOffset_ = o; }
    /// World offset added to the look-at target's position.
    glm::vec3 lookAtOffset() const { return lookAtOffset_; }
    void SetLookAtOffset(const glm::vec3& o) { lookAtOffset_ = o; }
    /// The lens the camera takes while this rig drives it.
    const Lens& lens() const { return lens_; }
    void SetLens(const Lens& lens) { lens_ = lens; }

    /// Where the rig wants the camera now.
    CameraPose State() const;
    /// Order in which rigs were switched on (larger is newer; 0 while off).
    unsigned long long activationStamp() const { return stamp_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    int priority_ = 10;
    Handle<SceneObject> follow_;
    Handle<SceneObject> lookAt_;
    glm::vec3 followOffset_{0.0f};
    glm::vec3 lookAtOffset_{0.0f};
    Lens lens_;
    unsigned long long stamp_ = 0;
};

}  // namespace platform
