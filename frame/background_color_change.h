#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/material.h"

namespace platform {
class MeshRenderer;
}

namespace Reusable::Utils {

/// Gives a renderer a material picked by the level number, changing every few levels.
class BackgroundColorChange : public platform::Component {
public:
    /// Levels per material (0 keeps the first material).
    int levelCountToChangeColor = 0;
    /// The renderer that gets its own copy of the picked material.
    platform::Handle<platform::MeshRenderer> mr;
    /// The materials to pick from.
    std::vector<platform::MaterialRef> bgMaterials;

    /// Index of the material for a level counter.
    int MaterialIndexForLevel(int level) const;

    void OnStart() override;
};

}  // namespace Reusable::Utils
