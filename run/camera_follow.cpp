/*
 * Trails a followed object by rewriting its own position in each late update. The start step
 * measures the offset between the two and stores a pointer to the member function for the chosen
 * mode. That function works out x, and Place adds y and z from the offset. A later change of the
 * mode field takes effect once SetCameraMovement runs again.
 */
#include "run/camera_follow.h"

#include <algorithm>

#include "platform/core/engine.h"

void CameraFollow::OnStart() {
    const platform::SceneObject* followed = FollowObject.Get();
    dist_ =
        transform().position() - (followed ? followed->transform().position() : glm::vec3(0.0f));
    startPos_ = dist_;
    SetCameraMovement();
}

void CameraFollow::SetCameraMovement() {
    switch (cameraFollowType) {
        case CameraFollowType::AbsoluteFollow:
            camFollow_ = &CameraFollow::AbsoluteFollow;
            return;
        case CameraFollowType::LerpedFollow:
            camFollow_ = &CameraFollow::LerpedFollow;
            return;
        case CameraFollowType::ClampedFollow:
            camFollow_ = &CameraFollow::ClampedFollow;
            return;
    }
    // Reached for a value outside the enum; the null pointer makes OnLateUpdate skip following.
    camFollow_ = nullptr;
    engine().log().Error("CameraFollow: follow type {} is not implemented",
                         static_cast<int>(cameraFollowType));
}

void CameraFollow::OnLateUpdate() {
    if (isFollowing && camFollow_ && FollowObject) (this->*camFollow_)();
}

float CameraFollow::Rate() const {
    // At lerpTime 5 a 0.02 s frame covers a tenth of the gap; a 0.3 s frame would give 1.5, which
    // the clamp cuts to 1 so x cannot overshoot.
    return std::clamp(lerpTime * engine().time().deltaTime(), 0.0f, 1.0f);
}

// y and z keep the starting offset exactly; only x is chosen by the mode.
void CameraFollow::Place(float x) {
    const glm::vec3 followed = FollowObject->transform().position();
    transform().SetPosition(glm::vec3(x, followed.y + dist_.y, followed.z + dist_.z));
}

void CameraFollow::AbsoluteFollow() {
    Place(FollowObject->transform().position().x + dist_.x);
}

void CameraFollow::LerpedFollow() {
    const float own = transform().position().x;
    const float followed = FollowObject->transform().position().x;
    Place(own + (followed - own) * Rate());
}

void CameraFollow::ClampedFollow() {
    const float own = transform().position().x;
    const float followed = FollowObject->transform().position().x;
    // With xPosOffset 1.5, a followed x of 1.6 is the goal itself, while 1.4 or exactly 1.5 gives
    // 0.
    const float goal = (followed < -xPosOffset || followed > xPosOffset) ? followed : 0.0f;
    Place(own + (goal - own) * Rate());
}
