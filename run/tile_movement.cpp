/*
 * Moves a texture offset each frame and writes it to the renderer found at start.
 */
#include "run/tile_movement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

void TileMovement::OnStart() {
    if (platform::SceneObject* object = band.Get()) {
        renderer_ = object->GetComponent<platform::Renderer>();
    }
}

void TileMovement::OnUpdate() {
    const float dt = engine().time().deltaTime();
    for (int i = 0; i < 2; ++i) {
        float v = offset_[i] + direction[i] * speed * dt;
        // Subtracting the floor wraps the offset in both directions: 1.25 becomes 0.25 and -0.25
        // becomes 0.75.
        v = std::clamp(v - std::floor(v), 0.0f, 1.0f);
        offset_[i] = v;
    }
    if (platform::Renderer* r = renderer_.Get()) r->material().SetMainTextureOffset(offset_);
}
