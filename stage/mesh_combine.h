#pragma once

#include <vector>

#include "platform/core/component.h"

namespace platform {
class SceneObject;
}  // namespace platform

/// Merges the meshes of a list of objects into one mesh shown by its own object.
class MeshCombine : public platform::Component {
public:
    /// Combines the objects' meshes, placed where they stand, into this object's space; hides
    /// them and shows this object.
    void CreateMesh(const std::vector<platform::SceneObject*>& meshFilters);
};
