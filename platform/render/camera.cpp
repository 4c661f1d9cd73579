/*
 * Converts points between world, viewport and screen space and builds the view and projection
 * matrices. The viewport conversions share one measure, the half-size of the view at a given
 * depth, and the screen conversions only scale by the target's pixel size before or after them.
 * Enabling the component enters it in the render pipeline's camera list, which main() searches and
 * disabling leaves.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_pipeline.h"

namespace platform {
namespace {

// Keeps perspective divisions finite for points on the camera plane.
float SafeDepth(float z) {
    constexpr float kMin = 1e-6f;
    // The sign survives, so a point just behind the camera stays behind it; exactly 0 counts as in
    // front.
    if (std::abs(z) >= kMin) return z;
    return z < 0 ? -kMin : kMin;
}

}  // namespace

float Camera::pixelWidth() const {
    if (target_) return static_cast<float>(target_->width());
    // At least one pixel, so aspect() and ScreenToViewportPoint do not divide by zero while the
    // screen reports no size.
    return std::max(engine().input().screenSize().x, 1.0f);
}

float Camera::pixelHeight() const {
    if (target_) return static_cast<float>(target_->height());
    return std::max(engine().input().screenSize().y, 1.0f);
}

float Camera::aspect() const {
    return pixelWidth() / pixelHeight();
}

// The distance matters only in perspective: 60 degrees at distance 10 gives a half-height of about
// 5.77, and at aspect 2 a half-width of about 11.5.
glm::vec2 Camera::HalfExtentsAt(float distance) const {
    const float halfHeight =
        orthographic_ ? orthographicSize_ : distance * std::tan(glm::radians(fieldOfView_) * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Our cameras look along +z; view space for the front-end looks along -z.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform().position()) *
                           glm::mat4_cast(transform().rotation());
    // The flip must come after the inverse pose, so that it acts in camera space: a point 5 units
    // ahead ends up at z = -5. The pose leaves out the object's scale, which therefore never
    // distorts the view.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic_) {
        const glm::vec2 h = HalfExtentsAt(0.0f);
        return glm::ortho(-h.x, h.x, -h.y, h.y, near_, far_);
    }
    return glm::perspective(glm::radians(fieldOfView_), aspect(), near_, far_);
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const glm::vec2 h = HalfExtentsAt(viewport.z);
    // Maps 0..1 to -1..1 around the view's centre: x = 0.75 lies half of h.x to the right.
    const glm::vec3 local((viewport.x * 2.0f - 1.0f) * h.x, (viewport.y * 2.0f - 1.0f) * h.y,
                          viewport.z);
    return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    // Behind a perspective camera the depth and so both half-sizes are negative, which mirrors x
    // and y; check that the returned z is positive before using them.
    const glm::vec2 h = HalfExtentsAt(orthographic_ ? 0.0f : SafeDepth(local.z));
    return {(local.x / h.x + 1.0f) * 0.5f, (local.y / h.y + 1.0f) * 0.5f, local.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    return {screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    return {viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const glm::vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, near_});
    if (orthographic_) return {onNear, transform().forward()};
    // Needs a near distance other than 0, or the point coincides with the camera and leaves no
    // direction to normalize.
    return {onNear, glm::normalize(onNear - transform().position())};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::Render() {
    RenderPipeline::Of(engine()).RenderCamera(*this);
}

Camera* Camera::main() {
    RenderPipeline* pipeline = RenderPipeline::Current();
    if (!pipeline) return nullptr;
    Camera* first = nullptr;
    for (const Handle<Camera>& h : pipeline->cameras()) {
        Camera* cam = h.Get();
        if (!cam || !cam->isActiveAndEnabled()) continue;
        // A tagged camera wins wherever it stands in the list, so the first untagged one is only
        // remembered until the search ends.
        if (cam->Object().CompareTag("MainCamera")) return cam;
        if (!first) first = cam;
    }
    return first;
}

void Camera::OnEnable() {
    RenderPipeline::Of(engine()).AddCamera(*this);
}

void Camera::OnDisable() {
    RenderPipeline::Of(engine()).RemoveCamera(*this);
}

}  // namespace platform
