#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace platform {
class Renderer;
}

/// Scrolls the texture of a band object at a constant rate.
class TileMovement : public platform::Component {
public:
    /// The object whose texture scrolls (set in the editor).
    platform::Handle<platform::SceneObject> band;
    /// Scroll rate in texture widths per second along direction.
    float speed = 1.0f;
    /// Scroll direction in texture space.
    glm::vec2 direction{0.0f, 1.0f};

    /// Current texture offset.
    glm::vec2 offset() const { return offset_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    platform::Handle<platform::Renderer> renderer_;
    glm::vec2 offset_{0.0f};
};
