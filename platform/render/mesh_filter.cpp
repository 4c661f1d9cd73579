/*
 * Makes the holder's own mesh on first access, leaving the shared one untouched.
 */
#include "platform/render/mesh_filter.h"

namespace platform {

Mesh& MeshFilter::mesh() {
    if (!ownsMesh_ || !sharedMesh_) {
        sharedMesh_ = sharedMesh_ ? sharedMesh_->Copy() : std::make_shared<Mesh>();
        ownsMesh_ = true;
    }
    return *sharedMesh_;
}

}  // namespace platform
