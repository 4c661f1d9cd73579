#pragma once

#include <vector>

namespace Reusable::Managers {

/// List asset of flags (which scenes take part in the scene rotation).
struct BooleanList {
    /// The flags, in order.
    std::vector<bool> items;
};

}  // namespace Reusable::Managers
