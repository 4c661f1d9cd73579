#include "platform/render/virtual_camera.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/scene_object.h"
#include "platform/render/render_pipeline.h"

namespace platform {

CameraPose VirtualCamera::State() const {
    CameraPose pose;
    pose.lens = lens_;
    const SceneObject* followed = follow_.Get();
    pose.position =
        followed ? followed->transform().position() + followOffset_ : transform().position();
    pose.rotation = transform().rotation();
    if (const SceneObject* target = lookAt_.Get()) {
        const glm::vec3 dir = target->transform().position() + lookAtOffset_ - pose.position;
        const float len = glm::length(dir);
        if (len > 1e-6f) {
            const glm::vec3 forward = dir / len;
            // Straight up or down has no horizon; fall back to the world z axis as "up".
            const glm::vec3 up =
                std::abs(forward.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            // quatLookAtLH makes +z face the direction, as our cameras look along +z.
            pose.rotation = glm::quatLookAtLH(forward, up);
        }
    }
    return pose;
}

void VirtualCamera::OnEnable() {
    stamp_ = RenderPipeline::Of(engine()).AddRig(*this);
}

void VirtualCamera::OnDisable() {
    RenderPipeline::Of(engine()).RemoveRig(*this);
    stamp_ = 0;
}

}  // namespace platform
