#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/render_texture.h"

namespace platform {

/// What a camera does to its target before drawing.
enum class CameraClear {
    /// Clears depth and paints the sky gradient (top colour above, horizon colour below).
    Sky,
    /// Clears colour to the background colour and clears depth.
    SolidColor,
    /// Keeps the colour already there and clears depth (a view drawn over another).
    DepthOnly,
    /// Touches nothing (a camera used only to convert touches).
    Nothing,
};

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
    /// How the target is cleared before drawing (the sky gradient by default). The headless
    /// backend always fills with the background colour.
    CameraClear clearFlags() const { return clear_; }
    void SetClearFlags(CameraClear clear) { clear_ = clear; }
    /// Colour at the top of the sky gradient.
    glm::vec4 skyTopColor() const { return skyTop_; }
    /// Colour at the bottom (horizon) of the sky gradient.
    glm::vec4 skyHorizonColor() const { return skyHorizon_; }
    /// Sets the sky gradient's top and horizon colours.
    void SetSkyColors(const glm::vec4& top, const glm::vec4& horizon) {
        skyTop_ = top;
        skyHorizon_ = horizon;
    }
    /// Bit mask of the object layers drawn (bit n for layer n; all by default). 0 draws no
    /// scene content and no world canvases, so a camera that only converts touches costs
    /// nothing but its clear.
    unsigned cullingMask() const { return cullingMask_; }
    void SetCullingMask(unsigned mask) { cullingMask_ = mask; }
    /// True when objects on `layer` are drawn by this camera.
    bool DrawsLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((cullingMask_ >> layer) & 1u) != 0;
    }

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
    CameraClear clear_ = CameraClear::Sky;
    glm::vec4 skyTop_{0.36f, 0.66f, 0.96f, 1.0f};
    glm::vec4 skyHorizon_{0.82f, 0.93f, 1.0f, 1.0f};
    unsigned cullingMask_ = ~0u;
    RenderTextureRef target_;
};

}  // namespace platform
