#pragma once

#include <memory>
#include <vector>

#include "frame/boolean_list.h"
#include "frame/level_type1.h"
#include "frame/string_list.h"
#include "platform/core/template.h"

namespace content {

/// What the frame of a level scene needs from content: the level lists and the scene rotation.
struct LevelFrameSetup {
    /// Levels in first-play order.
    std::vector<std::shared_ptr<const Reusable::Managers::LevelType1>> allLevels;
    /// Levels cycled once allLevels is exhausted.
    std::vector<std::shared_ptr<const Reusable::Managers::LevelType1>> repeatLevels;
    /// Scene names of the rotation.
    std::shared_ptr<const Reusable::Managers::StringList> sceneNames;
    /// Which of those scenes take part in the rotation.
    std::shared_ptr<const Reusable::Managers::BooleanList> sceneActiveStatus;
};

/// The managers of a level scene's frame, as children of one root in the order their creation
/// steps rely on: GameFlowActions, SaveSystem, LevelManager (with its LevelCreator),
/// LevelLoader (loading only on request), SettingsManager, AnalyticsManager. Copy it before
/// the game manager, which reads the chosen level during its own creation.
platform::TemplateRef LevelFrameTemplate(LevelFrameSetup setup);

}  // namespace content
