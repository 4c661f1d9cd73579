/*
 * Gathers the shared meshes of the listed objects, merges them into one and gives it to this
 * object's own mesh filter, adding a filter if there is none.
 */
#include "stage/mesh_combine.h"

#include "platform/core/scene_object.h"
#include "platform/render/mesh_filter.h"

// Each part keeps where it stood: its own local-to-world, then back into this object's space.
void MeshCombine::CreateMesh(const std::vector<platform::SceneObject*>& meshFilters) {
    std::vector<platform::CombineInstance> parts;
    parts.reserve(meshFilters.size());
    const glm::mat4 toLocal = transform().worldToLocalMatrix();
    for (platform::SceneObject* object : meshFilters) {
        if (!object) continue;
        platform::MeshFilter* filter = object->GetComponent<platform::MeshFilter>();
        if (filter && filter->sharedMesh()) {
            parts.push_back(
                {filter->sharedMesh(), toLocal * object->transform().localToWorldMatrix()});
        }
        // Reached even without a mesh, so every non-null object in the list gets hidden.
        object->SetActive(false);
    }
    platform::MeshRef combined = platform::Mesh::Combine(parts);
    platform::MeshFilter* own = Object().GetComponent<platform::MeshFilter>();
    if (!own) own = &Object().AddComponent<platform::MeshFilter>();
    own->SetSharedMesh(std::move(combined));
    // Must follow the loop, which would otherwise hide this object if it is in the list.
    Object().SetActive(true);
}
