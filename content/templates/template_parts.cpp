/*
 * Creates child objects and fits objects with meshes, materials and trigger boxes. The mesh
 * functions go through one helper that adds the filter and renderer, and differ only in how the
 * materials reach the renderer. Each function returns what it made, so callers can go on
 * configuring it.
 */
#include "content/templates/template_parts.h"

#include <utility>

#include "platform/core/scene.h"
#include "platform/render/mesh_filter.h"
#include "platform/ui/rect_transform.h"

namespace content::parts {

platform::SceneObject& Child(platform::SceneObject& parent, const char* name,
                             const glm::vec3& local) {
    // The child is created in the parent's own scene and already attached, so the position set
    // next counts in the parent's space.
    platform::SceneObject& child = parent.scene().CreateObject(name, &parent.transform());
    child.transform().SetLocalPosition(local);
    return child;
}

platform::SceneObject& UiChild(platform::SceneObject& parent, const std::string& name,
                               glm::vec2 position, glm::vec2 size) {
    platform::SceneObject& child = parent.scene().CreateObject(name, &parent.transform());
    auto& rect = child.AddComponent<platform::RectTransform>();
    // Anchoring at the middle is what makes `position` count from the parent's centre.
    rect.SetAnchors({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return child;
}

namespace {

// A mesh filter showing `mesh` and the renderer that draws it, materials still to be set.
platform::MeshRenderer& AddFilterAndRenderer(platform::SceneObject& object,
                                             platform::MeshRef mesh) {
    object.AddComponent<platform::MeshFilter>().SetSharedMesh(std::move(mesh));
    return object.AddComponent<platform::MeshRenderer>();
}

}  // namespace

platform::MeshRenderer& AddMesh(platform::SceneObject& object, platform::MeshRef mesh,
                                std::vector<platform::MaterialRef> materials) {
    auto& renderer = AddFilterAndRenderer(object, std::move(mesh));
    // This list is taken by value and moved on, which suits a caller that builds it for one
    // object.
    renderer.SetSharedMaterials(std::move(materials));
    return renderer;
}

platform::MeshRenderer& AddSharedLook(platform::SceneObject& object, platform::MeshRef mesh,
                                      const std::vector<platform::MaterialRef>& materials) {
    auto& renderer = AddFilterAndRenderer(object, std::move(mesh));
    // Reads the list through a reference and leaves it intact, so one static list can serve many
    // objects.
    renderer.CopySharedMaterials(materials);
    return renderer;
}

platform::MeshRenderer& AddMesh(platform::SceneObject& object, platform::MeshRef mesh,
                                const glm::vec4& color, std::string material) {
    // One slot, set directly: pieces made in play need no list of materials first.
    auto& renderer = AddFilterAndRenderer(object, std::move(mesh));
    // A new material per call, so objects made this way do not share a colour.
    renderer.SetSharedMaterial(platform::Material::Create(std::move(material), color));
    return renderer;
}

platform::BoxCollider& AddTriggerBox(platform::SceneObject& object, const glm::vec3& size,
                                     const glm::vec3& centre) {
    auto& box = object.AddComponent<platform::BoxCollider>();
    // A trigger reports overlaps without blocking movement.
    box.SetIsTrigger(true);
    box.SetSize(size);
    box.SetCenter(centre);
    return box;
}

}  // namespace content::parts
