/*
 * Drives the camera on its own object from whichever rig the render pipeline reports as live. Each
 * late update first selects the rig, then advances the blend clock, then writes position, rotation
 * and lens. A change of rig stores the camera's present pose as a fixed start, while the target is
 * read from the rig every frame, so a moving rig is followed during the blend.
 */
#include "platform/render/camera_brain.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_pipeline.h"
#include "platform/tween/ease.h"

namespace platform {
namespace {

CameraPose Blend(const CameraPose& a, const CameraPose& b, float t) {
    CameraPose out;
    out.position = glm::mix(a.position, b.position, t);
    out.rotation = glm::slerp(a.rotation, b.rotation, t);
    out.lens.fieldOfView = glm::mix(a.lens.fieldOfView, b.lens.fieldOfView, t);
    out.lens.orthographicSize = glm::mix(a.lens.orthographicSize, b.lens.orthographicSize, t);
    out.lens.nearClipPlane = glm::mix(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
    out.lens.farClipPlane = glm::mix(a.lens.farClipPlane, b.lens.farClipPlane, t);
    return out;
}

}  // namespace

float CameraBrain::EaseInOut(float t) {
    return tween::EaseValue(tween::Ease::InOutCubic, std::clamp(t, 0.0f, 1.0f));
}

float CameraBrain::blendProgress() const {
    // Without a running blend the progress reads as finished; the time check also guards the
    // division below.
    if (!blending_ || blendTime_ <= 0.0f) return 1.0f;
    return std::clamp(blendElapsed_ / blendTime_, 0.0f, 1.0f);
}

void CameraBrain::OnCreate() {
    camera_ = Object().GetComponent<Camera>();
}

void CameraBrain::OnEnable() {
    RenderPipeline::Of(engine()).AddBrain(*this);
}

void CameraBrain::OnDisable() {
    RenderPipeline::Of(engine()).RemoveBrain(*this);
}

void CameraBrain::OnLateUpdate() {
    SelectRig();
    if (blending_) {
        // The frame that starts a blend already counts: with a 0.5 s blend and a 0.1 s frame,
        // progress is 0.2 at once, eased to about 0.03.
        blendElapsed_ += engine().time().deltaTime();
        // Cleared before the pose is applied, so the last frame lands exactly on the rig.
        if (blendElapsed_ >= blendTime_) blending_ = false;
    }
    ApplyPose();
}

void CameraBrain::SelectRig() {
    VirtualCamera* live = RenderPipeline::Of(engine()).LiveRig();
    if (!live) {
        // Nothing drives the camera; the next rig switched on blends in from here.
        active_.Reset();
        blending_ = false;
        return;
    }
    // An unchanged rig leaves a running blend undisturbed.
    if (live == active_.Get()) return;
    // Only the very first rig cuts straight in. hadRig_ stays set when the rigs go away, so one
    // that appears after a gap still blends.
    const bool first = !active_ && !hadRig_;
    active_ = live;
    hadRig_ = true;
    blending_ = !first && blendTime_ > 0.0f;
    blendElapsed_ = 0.0f;
    // Blend from wherever the camera is now, which may be the middle of an earlier blend.
    blendFrom_ = CurrentCameraPose();
}

void CameraBrain::ApplyPose() {
    VirtualCamera* rig = active_.Get();
    // With no usable rig the transform and lens keep their last values.
    if (!rig || !rig->isActiveAndEnabled()) return;
    const CameraPose target = rig->State();
    Apply(blending_ ? Blend(blendFrom_, target, EaseInOut(blendProgress())) : target);
}

CameraPose CameraBrain::CurrentCameraPose() const {
    CameraPose pose;
    pose.position = transform().position();
    pose.rotation = transform().rotation();
    if (const Camera* cam = camera_.Get()) {
        pose.lens = {cam->fieldOfView(), cam->orthographicSize(), cam->nearClipPlane(),
                     cam->farClipPlane()};
    }
    return pose;
}

void CameraBrain::Apply(const CameraPose& pose) {
    transform().SetPosition(pose.position);
    transform().SetRotation(pose.rotation);
    // Looks again when the handle is empty, for a Camera that was not there in OnCreate.
    if (!camera_) camera_ = Object().GetComponent<Camera>();
    if (Camera* cam = camera_.Get()) {
        cam->SetFieldOfView(pose.lens.fieldOfView);
        cam->SetOrthographicSize(pose.lens.orthographicSize);
        cam->SetNearClipPlane(pose.lens.nearClipPlane);
        cam->SetFarClipPlane(pose.lens.farClipPlane);
    }
}

}  // namespace platform
