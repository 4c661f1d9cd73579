#pragma once

#include <string>
#include <vector>

namespace Reusable::Managers {

/// List asset of texts (scene names of the rotation).
struct StringList {
    /// The texts, in order.
    std::vector<std::string> items;
};

}  // namespace Reusable::Managers
