/*
 * Looks up the object's mesh filter on each call and uses its mesh for the world bounds or for one
 * draw item, so both follow a later mesh swap.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/scene_object.h"
#include "platform/render/mesh_filter.h"

namespace platform {

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = Object().GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Renderer::bounds();
    return filter->sharedMesh()->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::CollectDrawItems(DrawList& out) const {
    const MeshFilter* filter = Object().GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return;
    DrawItem item;
    // Hands over just the raw pointer, which does not itself keep the mesh alive.
    item.mesh = filter->sharedMesh().get();
    item.model = transform().localToWorldMatrix();
    const auto& slots = sharedMaterials();
    if (!slots.empty() && slots[0]) {
        item.material = slots[0].get();
        item.color = slots[0]->color();
        item.transparent = item.color.a < 0.999f || slots[0]->shader() == "Transparent";
    }
    out.items.push_back(item);
}

}  // namespace platform
