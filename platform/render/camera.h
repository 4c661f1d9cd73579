#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/render_texture.h"

namespace platform {

/// A half-line in world space.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    /// The point `distance` units along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A view of the scene from the object's position, looking along its forward (+z) axis with
/// its up (+y) axis up.
///
/// Coordinates: screen points are pixels with the origin at the bottom left of the camera's
/// target (the target texture, or the screen of platform::Input::screenSize); viewport points
/// run from (0, 0) at the bottom left to (1, 1) at the top right. The z of a screen or viewport
/// point is the distance in world units in front of the camera along its forward axis.
class Camera : public Component {
public:
    /// True for a parallel projection, false for a perspective one.
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool on) { orthographic_ = on; }
    /// Half the height of the view in world units (orthographic).
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    /// Vertical field of view in degrees (perspective).
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    /// Distance of the near clipping plane.
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float d) { near_ = d; }
    /// Distance of the far clipping plane.
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float d) { far_ = d; }
    /// Colour the view is cleared to.
    glm::vec4 backgroundColor() const { return background_; }
    void SetBackgroundColor(const glm::vec4& c) { background_ = c; }
    /// Render order among cameras (lower first).
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }

    /// Render target; null renders to the screen.
    const RenderTextureRef& targetTexture() const { return target_; }
    void SetTargetTexture(RenderTextureRef target) { target_ = std::move(target); }

    /// Width of the target in pixels (target texture, else the screen).
    float pixelWidth() const;
    /// Height of the target in pixels.
    float pixelHeight() const;
    /// Width over height of the target.
    float aspect() const;

    /// World-to-view matrix for a front-end that looks down -z (right-handed view space).
    glm::mat4 worldToCameraMatrix() const;
    /// Projection matrix matching worldToCameraMatrix (clip space as OpenGL expects).
    glm::mat4 projectionMatrix() const;

    /// Screen pixels plus depth to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// World point to screen pixels plus depth.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// Viewport point plus depth to a world point.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    /// World point to viewport point plus depth.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// Screen pixels to viewport coordinates (z passes through).
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    /// Viewport coordinates to screen pixels (z passes through).
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    /// The ray from the near plane through a screen point (z is ignored).
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    /// The ray from the near plane through a viewport point (z is ignored).
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    /// Renders this camera now through the render pipeline and raises its end-of-rendering
    /// notification.
    void Render();

    /// The enabled camera tagged "MainCamera", else the first enabled camera, else nullptr.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    // Half-width and half-height of the view at a distance in front of the camera.
    glm::vec2 HalfExtentsAt(float distance) const;

    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float depth_ = 0.0f;
    glm::vec4 background_{0.19f, 0.3f, 0.47f, 1.0f};
    RenderTextureRef target_;
};

}  // namespace platform
