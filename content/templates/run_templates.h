#pragma once

#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/template.h"

namespace content {

/// Weapon kinds of the stickman templates: the four crowd weapons, then the creator tubes'
/// bomb thrower.
enum class StickmanKind { Knife = 0, Star = 1, Axe = 2, Pistol = 3, Bomba = 4 };

/// Number of stickman templates (one per StickmanKind).
inline constexpr int kStickmanKindCount = 5;

/// Set-up of the crowd rig that differs per level.
struct CrowdRigSettings {
    /// Number of formation slots.
    int slotCount = 150;
    /// Distance scale of the slot spiral: neighbouring slots sit about this far apart.
    float slotSpacing = 0.3f;
    /// Sideways limits on the normal track, in the end game and in the collecting stage.
    std::array<float, 2> normalLimits{-2.2f, 2.2f};
    std::array<float, 2> finalLimits{-2.0f, 2.0f};
    std::array<float, 2> stageLimits{-2.6f, 2.6f};
    /// Local position of the fire pipe stand, relative to the sideways object.
    glm::vec3 firemanOffset{0.0f, 0.0f, 1.2f};
};

/// The stickman template of one weapon kind: a root with StickmanController and a trigger
/// collider; child 0 the model, then the animated child (animation controller, shooter and its
/// hand), the fire-head anchor and the change effect. The same template object is returned on
/// every call, so pooled and copied stickmen share it.
platform::TemplateRef StickmanTemplate(StickmanKind kind);

/// The four crowd templates in weapon order, as PlayerController::stickmans takes them.
std::vector<platform::TemplateRef> CrowdStickmanTemplates();

/// Slot positions around the formation centre (x sideways, z forward), nearest to the centre
/// first, so a small crowd stays compact.
std::vector<glm::vec3> FormationSlotPositions(int count, float spacing);

/// The crowd rig: a root with PlayerMovementController; under it the forward object; under
/// that the sideways object with PlayerController and its run-out contacts
/// (PlayerInteractableControl), a kinematic rigid body and a collider, the
/// formation with its StageTarget and slots, the fireman reference and the three camera rigs.
platform::TemplateRef CrowdRigTemplate(const CrowdRigSettings& settings = {});

}  // namespace content
