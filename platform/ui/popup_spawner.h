#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "platform/core/template.h"
#include "platform/ui/number_popup.h"

namespace platform {

/// Shows floating popups: copies a popup template at a world position into the current
/// engine's scene and fills in its NumberPopup (adding one when the template has none).
struct PopupSpawner {
    /// Shows the template's own content.
    static NumberPopup& Spawn(const Template& popup, glm::vec3 worldPosition);
    /// Shows a text (copied into the popup).
    static NumberPopup& SpawnText(const Template& popup, glm::vec3 worldPosition,
                                  std::string_view text);
    /// Shows a number in the general short form.
    static NumberPopup& SpawnNumber(const Template& popup, glm::vec3 worldPosition, float value);
    /// Shows a number formatted by the caller.
    static NumberPopup& SpawnNumber(const Template& popup, glm::vec3 worldPosition, float value,
                                    const NumberPopup::NumberFormat& format);
};

}  // namespace platform
