#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace Reusable::Managers {

/// List asset of RGBA colours (tints picked by level number).
struct ColorList {
    /// The colours, in order.
    std::vector<glm::vec4> items;
};

}  // namespace Reusable::Managers
