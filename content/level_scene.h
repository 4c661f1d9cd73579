#pragma once

#include <memory>
#include <vector>

#include "content/content_data.h"
#include "platform/core/template.h"

namespace platform {
class Engine;
class Scene;
}  // namespace platform

namespace content {

/// Name of the screen-canvas button that loads the next level (on the win canvas).
inline constexpr const char* kNextButtonName = "NextButton";
/// Name of the screen-canvas button that plays the level again (on the failed canvas).
inline constexpr const char* kRetryButtonName = "RetryButton";

/// What every level scene is made from: the content and the layout templates built from it.
struct LevelSceneContent {
    /// The loaded content.
    std::shared_ptr<const GameContent> content;
    /// One layout template per level index, as the game manager's `levels` takes them.
    std::vector<platform::TemplateRef> layouts;
};

/// Makes the layout templates of every layout of the content.
LevelSceneContent PrepareLevelScenes(std::shared_ptr<const GameContent> content);

/// Builds a level scene in its creation order: the tuning holder, the level event hub, the
/// save system, the level manager, the game manager (which builds the chosen layout), the
/// canvases and UI, the crowd rig, the cameras, haptics, money, incremental upgrades, the
/// upgrade panel, the high-score and money-popup managers, the level loader (loading only on
/// request), analytics, settings, the touch controls and the touch surface.
void BuildLevelScene(platform::Scene& scene, const LevelSceneContent& level);

/// Registers the level scene under every scene name of the rotation, so restart and next level
/// are scene loads; the first name is build index 0.
void RegisterLevelScenes(platform::Engine& engine, std::shared_ptr<const LevelSceneContent> level);

}  // namespace content
