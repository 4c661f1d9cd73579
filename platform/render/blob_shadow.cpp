#include "platform/render/blob_shadow.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/transform.h"
#include "platform/render/mesh.h"

namespace platform {
namespace {

// Just above the ground so the disc never fights the track for depth.
constexpr float kLift = 0.015f;

struct Ring {
    float radius, alpha, lift;
};
// Outer faint ring first; the inner disc lies a hair above it.
constexpr Ring kRings[] = {{1.0f, 0.5f, 0.0f}, {0.62f, 0.55f, 0.003f}};

}  // namespace

const Mesh& BlobShadow::DiscMesh() {
    static const MeshRef disc = Mesh::Disc(1.0f, 24);
    return *disc;
}

Bounds BlobShadow::bounds() const {
    const glm::vec3 at = transform().position();
    const float r = radius_ * std::fabs(transform().lossyScale().x);
    return Bounds(glm::vec3(at.x, groundHeight_ + kLift, at.z),
                  glm::vec3(2.0f * r, 0.0f, 2.0f * r));
}

void BlobShadow::CollectDrawItems(DrawList& out) const {
    if (!isActiveAndEnabled()) return;
    const glm::vec3 at = transform().position();
    const float height = at.y - groundHeight_;
    // Objects below the ground (falling off the track) cast nothing on it.
    if (height < -0.5f || height >= fadeHeight_ || fadeHeight_ <= 0.0f) return;
    const float up = std::clamp(height / fadeHeight_, 0.0f, 1.0f);
    const float r = radius_ * std::fabs(transform().lossyScale().x) * (1.0f - 0.4f * up);
    const float alpha = darkness_ * (1.0f - up);
    if (r <= 0.0f || alpha <= 0.0f) return;
    DrawItem item;
    item.mesh = &DiscMesh();
    item.transparent = true;
    item.unlit = true;
    for (const Ring& ring : kRings) {
        const glm::vec3 centre(at.x, groundHeight_ + kLift + ring.lift, at.z);
        item.model =
            glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(r * ring.radius));
        item.color = glm::vec4(0.0f, 0.0f, 0.0f, alpha * ring.alpha);
        out.items.push_back(item);
    }
}

}  // namespace platform
