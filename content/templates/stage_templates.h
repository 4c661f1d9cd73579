#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/template.h"
#include "stage/creator_tube_controller.h"
#include "stage/creator_tube_data.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace content {

/// Set-up of a pouring area that differs per level.
struct PouringAreaSettings {
    /// Creator tube types from left to right.
    std::vector<CreatorTubeController::TubeType> tubes{
        CreatorTubeController::TubeType::Knife, CreatorTubeController::TubeType::Star,
        CreatorTubeController::TubeType::Axe, CreatorTubeController::TubeType::Pistol,
        CreatorTubeController::TubeType::Bomba};
    /// Sideways distance between neighbouring creator tubes.
    float tubeSpacing = 1.1f;
    /// Local position of the row of creator tubes, relative to the area's root.
    glm::vec3 tubesOffset{0.0f, 0.0f, 4.0f};
    /// Local position of the collect tube, relative to the area's root.
    glm::vec3 collectTubeOffset{-3.5f, 0.0f, 2.0f};
    /// Distance the collect tube keeps ahead of the crowd (its fluid follower).
    float collectTubeLead = 6.0f;
};

/// The creator tubes' configuration asset: one entry per tube type in type order, each with
/// its cost, weapon picture, liquid colour and the stickman template of that kind. The same
/// asset is returned on every call.
std::shared_ptr<const CreatorTubeData> DefaultCreatorTubeData();

/// Root of a target area: Stage1Controller, whose stage2Controller the level links (LinkStage).
platform::TemplateRef TargetAreaTemplate();

/// A pouring area: Stage2Controller at the root, the enter switch at its start, the collect
/// tube (liquid, label canvas, fire-head rest, fluid follower) with its fire head, and the row
/// of creator tubes under a CreaterTubesController, which Stage2Controller::CreatorTubes names.
platform::TemplateRef PouringAreaTemplate(const PouringAreaSettings& settings = {});

/// The enter switch alone: StageChanger and a wide trigger box that stickmen run into.
platform::TemplateRef EnterSwitchTemplate();

/// A creator tube of a type with its body, liquid, weapon picture, label, creation effect,
/// landing base and a trigger box that the fire head passes over.
platform::TemplateRef CreatorTubeTemplate(CreatorTubeController::TubeType type);

/// The piece a blob copies through the pool for the pieces its list lacks.
platform::TemplateRef BlobPieceTemplate();

/// A blob holding `maxHealth` lbs with `listPieces` pieces placed inside it: trigger sphere,
/// SpawnManager for the landing points, BlobOpenController with its sine deformer.
platform::TemplateRef BlobTemplate(float maxHealth = 10.0f, int listPieces = 6);

/// A jelly of `pieces` small pieces in a block, each with its own sphere mesh of about
/// `vertices` vertices, JellyPhysics and JellyPieceController; trigger box and SpawnManager.
platform::TemplateRef JellyTemplate(int pieces = 6, int vertices = 300);

/// The stage's particle fluid and its opening controller.
platform::TemplateRef FluidTemplate(float triggerDistance = 20.0f, float closeDistance = 5.0f);

/// Points a target area at the pouring area it feeds.
void LinkStage(platform::SceneObject& targetArea, platform::SceneObject& pouringArea);

}  // namespace content
