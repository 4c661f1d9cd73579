// Building blocks the content templates share: child objects at a local position, UI elements,
// meshes with their renderer and trigger boxes.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace content::parts {

/// A new child object of `parent`, placed at `local` in the parent's space.
platform::SceneObject& Child(platform::SceneObject& parent, const char* name,
                             const glm::vec3& local = glm::vec3(0.0f));

/// A new UI child of `parent` centred at `position` (canvas units from the parent's centre)
/// with a size.
platform::SceneObject& UiChild(platform::SceneObject& parent, const std::string& name,
                               glm::vec2 position, glm::vec2 size);

/// Gives `object` a mesh and a renderer drawing it with `materials`.
platform::MeshRenderer& AddMesh(platform::SceneObject& object, platform::MeshRef mesh,
                                std::vector<platform::MaterialRef> materials);

/// Gives `object` a mesh and a renderer drawing it with a look many objects share; the list
/// stays with the caller (pieces made in play copy no list first).
platform::MeshRenderer& AddSharedLook(platform::SceneObject& object, platform::MeshRef mesh,
                                      const std::vector<platform::MaterialRef>& materials);

/// Gives `object` a mesh and a renderer with one new material of `color` named `material`.
platform::MeshRenderer& AddMesh(platform::SceneObject& object, platform::MeshRef mesh,
                                const glm::vec4& color, std::string material);

/// Gives `object` a trigger box of `size` around `centre` (in the object's space).
platform::BoxCollider& AddTriggerBox(platform::SceneObject& object, const glm::vec3& size,
                                     const glm::vec3& centre = glm::vec3(0.0f));

}  // namespace content::parts
