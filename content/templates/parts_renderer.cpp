/*
 * Turns a list of placed meshes into one world box and a set of draw items. Both passes place a
 * piece by its local matrix first and the object's world matrix second, and both skip pieces
 * without a mesh.
 */
#include "content/templates/parts_renderer.h"

#include <utility>

#include "platform/core/transform.h"

namespace content {

void PartsRenderer::AddPart(platform::MeshRef mesh, int slot, const glm::mat4& local) {
    parts_.push_back(Part{std::move(mesh), local, slot});
}

platform::Bounds PartsRenderer::bounds() const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    bool any = false;
    platform::Bounds box;
    for (const Part& part : parts_) {
        if (!part.mesh) continue;
        const platform::Bounds b = part.mesh->bounds().Transformed(toWorld * part.local);
        if (any) {
            box.Encapsulate(b);
        } else {
            // The first box replaces the default one, so the default's extent never enters the
            // result.
            box = b;
            any = true;
        }
    }
    return any ? box : Renderer::bounds();
}

void PartsRenderer::CollectDrawItems(platform::DrawList& out) const {
    if (!isActiveAndEnabled()) return;
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const auto& slots = sharedMaterials();
    for (const Part& part : parts_) {
        // With two slots, slot 2 or -1 draws nothing, yet bounds() still counts that piece.
        if (!part.mesh || part.slot < 0 || part.slot >= static_cast<int>(slots.size())) continue;
        const platform::Material* material = slots[static_cast<std::size_t>(part.slot)].get();
        if (!material) continue;
        platform::DrawItem item;
        item.mesh = part.mesh.get();
        item.model = toWorld * part.local;
        item.material = material;
        item.color = material->color();
        // Alpha 0.998 blends; 1.0 blends only with the "Transparent" shader.
        item.transparent = item.color.a < 0.999f || material->shader() == "Transparent";
        out.items.push_back(item);
    }
}

}  // namespace content
