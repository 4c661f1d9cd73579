#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/virtual_camera.h"

namespace platform {

class Camera;

/// Sits on the main camera and makes it take on the live virtual camera rig. When the live rig
/// changes, the camera blends from where it is to the new rig over `blendTime` seconds of game
/// time with ease-in-out; the very first rig is taken at once. With no rig on, the camera
/// stays where it is.
///
/// Runs in OnLateUpdate and, without advancing the blend, once more after every late update of
/// the frame (through the render pipeline), so rigs moved by followers that update later in the
/// same phase are seen before the frame is drawn.
class CameraBrain : public Component {
public:
    /// Seconds a switch between rigs takes (0 cuts).
    float blendTime() const { return blendTime_; }
    void SetBlendTime(float seconds) { blendTime_ = seconds < 0 ? 0 : seconds; }
    /// The rig driving the camera (nullptr when none is on).
    VirtualCamera* activeRig() const { return active_.Get(); }
    /// True while a blend between two poses runs.
    bool isBlending() const { return blending_; }
    /// Progress of the running blend in [0, 1] (1 when not blending).
    float blendProgress() const;

    /// Ease-in-out curve used by blends (cubic in and out), t clamped to [0, 1].
    static float EaseInOut(float t);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    /// Puts the camera at the current blend of the live rig without advancing time.
    void ApplyPose();

private:
    void SelectRig();
    CameraPose CurrentCameraPose() const;
    void Apply(const CameraPose& pose);

    float blendTime_ = 0.5f;
    Handle<Camera> camera_;
    Handle<VirtualCamera> active_;
    CameraPose blendFrom_;
    float blendElapsed_ = 0.0f;
    bool blending_ = false;
    bool hadRig_ = false;  // a rig drove the camera before, so switches blend
};

}  // namespace platform
