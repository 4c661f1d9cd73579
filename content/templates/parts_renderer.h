// A renderer for template looks made of several pieces in different colours.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace content {

/// Draws a fixed set of meshes placed in the object's space, each in the colour of one of the
/// renderer's material slots, so a look of several colours (a knife's blade and handle, a
/// door's rim and glass) stays one object, and game code that recolours a slot recolours its
/// pieces. A piece is blended when its slot's colour is see-through or its shader is
/// "Transparent".
class PartsRenderer : public platform::Renderer {
public:
    /// One piece: a shared mesh, where it sits in the object's space and its material slot.
    struct Part {
        platform::MeshRef mesh;
        glm::mat4 local{1.0f};
        int slot = 0;
    };

    /// Adds a piece drawn with the material of `slot`.
    void AddPart(platform::MeshRef mesh, int slot = 0, const glm::mat4& local = glm::mat4(1.0f));
    /// The pieces, in drawing order.
    const platform::BlockVector<Part>& parts() const { return parts_; }
    /// Room for `count` pieces, so adding them does not grow the list piece by piece.
    void ReserveParts(std::size_t count) { parts_.reserve(count); }

    /// World box around every piece.
    platform::Bounds bounds() const override;
    /// One item per piece whose slot exists.
    void CollectDrawItems(platform::DrawList& out) const override;

private:
    platform::BlockVector<Part> parts_;  // projectiles made in play bring theirs along
};

}  // namespace content
