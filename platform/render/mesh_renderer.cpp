#include "platform/render/mesh_renderer.h"

#include "platform/core/scene_object.h"
#include "platform/render/mesh_filter.h"

namespace platform {

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = Object().GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Renderer::bounds();
    return filter->sharedMesh()->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace platform
