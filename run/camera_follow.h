#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

/// How a CameraFollow keeps up with its followed object.
enum class CameraFollowType { AbsoluteFollow = 0, LerpedFollow = 1, ClampedFollow = 2 };

/// Keeps an object (normally a camera) at its starting offset from a followed object, after
/// every frame's updates, in one of three follow modes.
class CameraFollow : public platform::Component {
public:
    /// The follow operation chosen by SetCameraMovement.
    using CamFollow = void (CameraFollow::*)();

    /// The follow mode (set in the editor).
    CameraFollowType cameraFollowType = CameraFollowType::AbsoluteFollow;
    /// Following runs.
    bool isFollowing = true;
    /// The object followed (set in the editor).
    platform::Handle<platform::SceneObject> FollowObject;
    /// Catch-up rate of the x axis in the two smoothed modes, per second.
    float lerpTime = 0.0f;
    /// Half-width of the dead zone of ClampedFollow.
    float xPosOffset = 0.0f;
    /// Kept with the component; nothing reads it.
    float clampLerpTime = 0.0f;

    /// Chooses the follow operation from cameraFollowType.
    void SetCameraMovement();
    /// Keeps the starting offset exactly on every axis.
    void AbsoluteFollow();
    /// Eases x toward the followed x; y and z keep the starting offset.
    void LerpedFollow();
    /// Eases x toward the followed x outside the dead zone and toward 0 inside it.
    void ClampedFollow();
    /// Own position minus the followed object's position, taken before the first frame.
    glm::vec3 dist() const { return dist_; }

    void OnStart() override;
    void OnLateUpdate() override;

private:
    float Rate() const;
    void Place(float x);

    CamFollow camFollow_ = nullptr;
    glm::vec3 dist_{0.0f};
    glm::vec3 startPos_{0.0f};
};
