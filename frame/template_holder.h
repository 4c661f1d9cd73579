#pragma once

#include "platform/core/template.h"

namespace Reusable::Managers {

/// Holder of shared templates; kept with the configuration, nothing reads it.
struct TemplateHolder {
    /// A victory particle effect.
    platform::TemplateRef winParticle;
};

}  // namespace Reusable::Managers
