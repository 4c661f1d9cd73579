#include "platform/render/liquid_volume.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/transform.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/render/render_pipeline.h"

namespace platform {
namespace {

// The column starts this share of its height above its bottom, clear of the tube's floor.
constexpr float kFloor = 0.01f;
// The top layer's share of the full column, and the most of the liquid it may take.
constexpr float kTopLayer = 0.07f;
constexpr float kTopShareOfLiquid = 0.4f;
// Liquids are drawn at most this opaque, so the tube's inside still shows through a little.
constexpr float kMaxAlpha = 0.88f;

glm::vec4 LiquidColor(glm::vec4 c) {
    c.a = std::min(c.a, kMaxAlpha);
    return c;
}

}  // namespace

const Mesh& LiquidVolume::ColumnMesh() {
    static const MeshRef column = Mesh::Cylinder(1.0f, 1.0f, 20);
    return *column;
}

void LiquidVolume::CollectDrawItems(DrawList& out) const {
    if (!isActiveAndEnabled() || level_ <= 0.0f || height_ <= 0.0f || radius_ <= 0.0f) return;
    const float filled = level_ * height_ * (1.0f - kFloor);
    const float top = std::min(kTopLayer * height_, kTopShareOfLiquid * filled);
    const float bottom = (kFloor - 0.5f) * height_;
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    DrawItem item;
    item.mesh = &ColumnMesh();
    item.transparent = true;
    // A slab from `from` up by `thick` in the object's space, `widen` times the radius.
    const auto slab = [&](float from, float thick, float widen, const glm::vec4& color) {
        const glm::vec3 centre(0.0f, from + 0.5f * thick, 0.0f);
        const glm::vec3 size(radius_ * widen, thick, radius_ * widen);
        item.model = glm::scale(glm::translate(toWorld, centre), size);
        item.color = LiquidColor(color);
        out.items.push_back(item);
    };
    slab(bottom, filled - top, 1.0f, color_);
    // The top layer a touch wider, so it caps the column without fighting it for depth.
    slab(bottom + filled - top, top, 1.01f, secondColor_);
}

void LiquidVolume::OnEnable() {
    RenderPipeline::Of(engine()).liquidVolumes().Add(*this);
}

void LiquidVolume::OnDisable() {
    RenderPipeline::Of(engine()).liquidVolumes().Remove(*this);
}

}  // namespace platform
