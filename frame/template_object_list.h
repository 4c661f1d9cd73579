#pragma once

#include <vector>

#include "platform/core/template.h"

namespace Reusable::Managers {

/// List asset of templates; kept for content, nothing reads it.
struct TemplateObjectList {
    /// The templates, in order.
    std::vector<platform::TemplateRef> items;
};

}  // namespace Reusable::Managers
