#pragma once

#include "content/content_data.h"
#include "platform/core/template.h"

namespace platform {
class SceneObject;
}

namespace content {

/// The template of one level layout, as the game manager's list of layouts holds it: a root
/// with the track, the scenery and every placed template with its own parameters, in file
/// order. `tuning` gives the creator tubes their records.
platform::TemplateRef LevelLayoutTemplate(const LevelLayout& layout, const Tuning& tuning);

/// Builds one placed object under `parent` (used by the layout template and by tests).
platform::SceneObject& BuildPlacedObject(platform::SceneObject& parent, const PlacedObject& object,
                                         const Tuning& tuning);

}  // namespace content
