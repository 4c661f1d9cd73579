#pragma once

#include <glm/glm.hpp>

#include "platform/render/renderer.h"

namespace platform {

/// A cheap round shadow: a dark soft disc lying on the ground under its object, drawn unlit
/// and blended. It stays on the ground while the object jumps, shrinking and fading with the
/// height, and is gone once the object is `fadeHeight` above the ground.
class BlobShadow : public Renderer {
public:
    /// Radius of the shadow on the ground (before the object's scale).
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }
    /// World height of the ground the shadow lies on.
    float groundHeight() const { return groundHeight_; }
    void SetGroundHeight(float y) { groundHeight_ = y; }
    /// Opacity at the shadow's centre when the object stands on the ground.
    float darkness() const { return darkness_; }
    void SetDarkness(float alpha) { darkness_ = alpha; }
    /// Height above the ground at which the shadow has faded out.
    float fadeHeight() const { return fadeHeight_; }
    void SetFadeHeight(float h) { fadeHeight_ = h; }

    /// The disc's shared mesh (a flat disc of radius 1 facing up).
    static const Mesh& DiscMesh();

    /// World box of the disc on the ground.
    Bounds bounds() const override;
    /// Two stacked discs, a wide faint one and a smaller darker one, so the edge looks soft.
    void CollectDrawItems(DrawList& out) const override;

private:
    float radius_ = 0.35f;
    float groundHeight_ = 0.0f;
    float darkness_ = 0.45f;
    float fadeHeight_ = 3.0f;
};

}  // namespace platform
