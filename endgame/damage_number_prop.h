#pragma once

#include "platform/core/template.h"

namespace General {

/// One popup style of the damage number manager: a floating number popup template.
struct DamageNumberProp {
    /// The popup template copied for each popup.
    platform::TemplateRef damageNumber;
};

}  // namespace General
