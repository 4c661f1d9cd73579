#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/template.h"

/// What one creator tube type costs and looks like, and the stickman it makes.
struct CreatorTubeDataInfo {
    /// A label for the entry; the game does not read it.
    std::string tubeName;
    /// Lbs that one stickman of this type costs.
    float createValue = 0.0f;
    /// Name of the weapon picture shown on the tube.
    std::string gunSprite;
    /// The stickman template the tube copies.
    platform::TemplateRef stickmanController;
    /// Colour of the tube's liquid.
    glm::vec4 liquidColor{1.0f};
};

/// Configuration asset of the creator tubes: one entry per tube type, in type order.
struct CreatorTubeData {
    /// The entries, indexed by CreatorTubeController::TubeType.
    std::vector<CreatorTubeDataInfo> CreaterTubeDataInfos;
};
