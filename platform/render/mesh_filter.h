#pragma once

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace platform {

/// Holds the mesh that the object's mesh renderer draws.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    /// Makes a holder showing a shared mesh.
    explicit MeshFilter(MeshRef mesh) : sharedMesh_(std::move(mesh)) {}

    /// The mesh as shared with other holders (may be null).
    const MeshRef& sharedMesh() const { return sharedMesh_; }
    /// Shows this mesh; it stays shared with whoever else holds it.
    void SetSharedMesh(MeshRef mesh) {
        sharedMesh_ = std::move(mesh);
        ownsMesh_ = false;
    }
    /// The holder's own copy of the mesh, made from the shared one on first access (an empty
    /// mesh when none was set), so rewriting it changes only this object.
    Mesh& mesh();
    /// Shows this mesh as the holder's own mesh (no copy is made).
    void SetMesh(MeshRef mesh) {
        sharedMesh_ = std::move(mesh);
        ownsMesh_ = true;
    }

private:
    MeshRef sharedMesh_;
    bool ownsMesh_ = false;
};

}  // namespace platform
