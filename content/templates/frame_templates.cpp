/*
 * Builds the template for the managers that frame a level scene, each on its own child of one
 * root. The level lists go to the level manager and the scene rotation to the loader, while the
 * other children take nothing from the setup. Children are added in the order the build function
 * runs, so moving a line changes their creation order.
 */
#include "content/templates/frame_templates.h"

#include "content/templates/template_parts.h"
#include "frame/analytics_manager.h"
#include "frame/game_flow_actions.h"
#include "frame/level_creator.h"
#include "frame/level_loader.h"
#include "frame/level_manager.h"
#include "frame/save_system.h"
#include "frame/settings_manager.h"
#include "platform/core/scene_object.h"

namespace content {

namespace {

using parts::Child;

}  // namespace

platform::TemplateRef LevelFrameTemplate(LevelFrameSetup setup) {
    // Captured by value, so the build function keeps its own references to the lists after this
    // call returns.
    return platform::MakeTemplate("LevelFrame", [setup](platform::SceneObject& root) {
        Child(root, "GameFlowActions").AddComponent<Reusable::Actions::GameFlowActions>();
        Child(root, "SaveSystem").AddComponent<Reusable::Save::SaveSystem>();
        auto& levelObject = Child(root, "LevelManager");
        auto& creator = levelObject.AddComponent<Reusable::Managers::LevelCreator>();
        auto& manager = levelObject.AddComponent<Reusable::Managers::LevelManager>();
        // The creator is added first because the manager needs its address here.
        manager.levelCreator = &creator;
        manager.allLevels = setup.allLevels;
        manager.repeatLevels = setup.repeatLevels;
        // Inside a level scene the loader only loads on request (the next-level button).
        auto& loader = Child(root, "LevelLoader").AddComponent<Reusable::Managers::LevelLoader>();
        loader.preventLoadOnAwake = true;
        loader.sceneNames = setup.sceneNames;
        loader.sceneActiveStatus = setup.sceneActiveStatus;
        Child(root, "SettingsManager").AddComponent<Reusable::Managers::SettingsManager>();
        Child(root, "AnalyticsManager").AddComponent<Reusable::Managers::AnalyticsManager>();
    });
}

}  // namespace content
