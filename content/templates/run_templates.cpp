/*
 * Builds the stickmen and the crowd rig in code and hands them out as templates, whose builders
 * receive a root object and fill it with components and children. The stickman templates are made
 * together on the first request and then shared, along with the projectile templates they shoot,
 * while a rig template is made per call because its settings differ. In the rig, the forward
 * object carries the sideways object, and the crowd controller, collider and formation hang on or
 * below the latter, so they follow both motions. Controllers find their parts through plain
 * pointers into the same tree, so a part must exist before it is wired.
 */
#include "content/templates/run_templates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/physics_layers.h"
#include "content/templates/shooting_templates.h"
#include "content/templates/template_parts.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/material.h"
#include "platform/render/particle_effect.h"
#include "platform/render/stick_figure.h"
#include "platform/render/virtual_camera.h"
#include "run/formation_controller.h"
#include "run/player_controller.h"
#include "run/player_interactable_control.h"
#include "run/player_movement_controller.h"
#include "run/stickman_controller.h"
#include "shooting/player_shoot_controller.h"

namespace content {

namespace {

// Indexed by the value of StickmanKind, like the colours below; index 2 gives the template name
// "StickmanAxe".
constexpr const char* kKindNames[kStickmanKindCount] = {"Knife", "Star", "Axe", "Pistol", "Bomba"};
// Bright type colours, the same as the creator tubes that make each type.
const glm::vec4 kKindColors[kStickmanKindCount] = {{0.3f, 0.8f, 1.0f, 1.0f},
                                                   {1.0f, 0.85f, 0.2f, 1.0f},
                                                   {1.0f, 0.4f, 0.2f, 1.0f},
                                                   {0.6f, 0.3f, 0.9f, 1.0f},
                                                   {0.2f, 0.9f, 0.3f, 1.0f}};

using parts::Child;

// Body 1.2 units tall on a 0.5 wide footprint: the size the slot spacing and the track
// limits are tuned for.
void BuildStickman(platform::SceneObject& root, int kind) {
    root.SetLayer(kCrowdLayer);
    auto& stickman = root.AddComponent<StickmanController>();
    stickman.stickmanType = kind;
    // The centre is half the height, so the capsule stands on the root's origin, as the drawn body
    // does.
    auto& trigger = root.AddComponent<platform::CapsuleCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetRadius(0.2f);
    trigger.SetHeight(1.2f);
    trigger.SetCenter(glm::vec3(0.0f, 0.6f, 0.0f));

    auto& shadow = root.AddComponent<platform::BlobShadow>();
    shadow.SetRadius(0.32f);

    // The body is drawn as a stick figure standing on the root's feet, posed by the animator.
    platform::SceneObject& model = Child(root, "Model");
    // The 0.6 lift and the figure's -0.6 foot offset cancel, which puts the feet at the root's
    // height.
    platform::SceneObject& body = Child(model, "Body", glm::vec3(0.0f, 0.6f, 0.0f));
    auto& figure = body.AddComponent<platform::StickFigure>();
    figure.SetSharedMaterial(platform::Material::Create("Stickman", kKindColors[kind]));
    figure.SetFootOffset(glm::vec3(0.0f, -0.6f, 0.0f));

    // Added after "Model" because the model has to stay child 0.
    platform::SceneObject& animated = Child(root, "Animated");
    auto& animator = animated.AddComponent<platform::Animator>();
    figure.animator = &animator;
    for (const char* name : {"Run", "Attack", "Jump", "Fire"}) {
        animator.AddParameter(name, platform::AnimatorParameterType::Bool);
    }
    animator.AddParameter("Death", platform::AnimatorParameterType::Trigger);
    animator.AddParameter("AttackSpeed", platform::AnimatorParameterType::Float);
    platform::SceneObject& hand = Child(animated, "Hand", glm::vec3(0.25f, 0.9f, 0.15f));
    auto& shooter = animated.AddComponent<PlayerShootController>();
    shooter.ProjectileSpawnPoint = &hand;
    // Every stickman of a kind refers to the same projectile template, which the pool needs in
    // order to recognise it.
    shooter.ProjectilePrefab = ProjectileTemplate(static_cast<StickmanKind>(kind));

    platform::SceneObject& anchor = Child(root, "FireHeadAnchor", glm::vec3(0.0f, 1.5f, 0.0f));
    stickman.StickmanFireHeadReference = &anchor;

    platform::SceneObject& change = Child(root, "ChangeParticle", glm::vec3(0.0f, 0.6f, 0.0f));
    auto& effect = change.AddComponent<platform::ParticleEffect>();
    // The effect waits to be played through changeParticle, then emits for half a second: 40 per
    // second gives about 20 particles.
    effect.SetPlayOnAwake(false);
    effect.SetLoop(false);
    effect.SetDuration(0.5f);
    effect.SetStartLifetime(0.5f);
    effect.SetEmissionRate(40.0f);
    effect.SetStartColor(kKindColors[kind]);
    effect.SetStartSpeed(2.5f);
    effect.SetStartSize(0.12f);
    effect.SetColorVariation(0.25f);
    stickman.changeParticle = &effect;
}

// Follows and aims at the same object, but aims 4 units ahead of it. With the normal offset (0, 9,
// -9) the view runs 13 forward and 9 down, a tilt of about 35 degrees.
platform::VirtualCamera& CameraRig(platform::SceneObject& parent, const char* name,
                                   platform::SceneObject& follow, const glm::vec3& offset,
                                   int priority, bool on) {
    platform::SceneObject& rig = Child(parent, name);
    auto& camera = rig.AddComponent<platform::VirtualCamera>();
    camera.SetFollow(&follow);
    camera.SetLookAt(&follow);
    camera.SetFollowOffset(offset);
    camera.SetLookAtOffset(glm::vec3(0.0f, 0.0f, 4.0f));
    camera.SetPriority(priority);
    rig.SetActive(on);
    return camera;
}

void BuildFormation(platform::SceneObject& sideways, PlayerController& crowd,
                    const CrowdRigSettings& settings) {
    platform::SceneObject& root = Child(sideways, "Formation");
    auto& formation = root.AddComponent<FormationController>();
    platform::SceneObject& target = Child(root, "StageTarget");
    formation.StageTarget = &target;
    // A slot count of zero or less gives no positions, so the formation then has a stage target
    // but no slots.
    const auto positions = FormationSlotPositions(settings.slotCount, settings.slotSpacing);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::string name = "Slot" + std::to_string(i);
        // The list keeps the spiral's order, so a lower index is a place nearer the centre.
        formation.formationPositionsEmpty.emplace_back(&Child(root, name.c_str(), positions[i]));
    }
    crowd.formationController = &formation;
}

void BuildCrowdRig(platform::SceneObject& root, const CrowdRigSettings& settings) {
    auto& movement = root.AddComponent<PlayerMovementController>();
    movement.movementNormalXlimit = settings.normalLimits;
    movement.movementFinalXlimit = settings.finalLimits;
    movement.movementStageXlimit = settings.stageLimits;
    platform::SceneObject& forward = Child(root, "Forward");
    platform::SceneObject& sideways = Child(forward, "Horizontal");
    movement.ForwardMovementObject = &forward;
    movement.HorizontalMovementObject = &sideways;

    auto& crowd = sideways.AddComponent<PlayerController>();
    // Fetching the list here also makes the stickman and projectile templates if nothing has asked
    // for them yet.
    crowd.stickmans = CrowdStickmanTemplates();
    sideways.AddComponent<PlayerInteractableControl>();
    sideways.SetLayer(kCrowdLayer);
    auto& body = sideways.AddComponent<platform::Rigidbody>();
    // Kinematic and without gravity, so the body goes where its transform is moved and is not
    // pushed by forces.
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& box = sideways.AddComponent<platform::BoxCollider>();
    box.SetSize(glm::vec3(1.0f, 1.2f, 1.0f));
    box.SetCenter(glm::vec3(0.0f, 0.6f, 0.0f));

    BuildFormation(sideways, crowd, settings);
    crowd.stickmanFiremanReference = &Child(sideways, "FiremanReference", settings.firemanOffset);
    const glm::vec3 normalView(0.0f, 9.0f, -9.0f), stageView(0.0f, 11.0f, -6.0f);
    const glm::vec3 finalView(0.0f, 8.0f, -11.0f);
    // The camera rigs sit under the root, not under the object they follow, and only the normal
    // one starts active.
    crowd.cameraNormal = &CameraRig(root, "CameraNormal", sideways, normalView, 10, true).Object();
    crowd.cameraStage2 = &CameraRig(root, "CameraStage2", sideways, stageView, 20, false).Object();
    crowd.cameraFinal = &CameraRig(root, "CameraFinal", sideways, finalView, 30, false).Object();
}

}  // namespace

// The kind is used directly as an index, so it must be one of the five enumerators.
platform::TemplateRef StickmanTemplate(StickmanKind kind) {
    static const std::array<platform::TemplateRef, kStickmanKindCount> templates = [] {
        // The projectiles' templates and meshes are made with the stickmen's, which levels ask
        // for while they load; the first stickman is only built in play.
        ProjectileTemplate(StickmanKind::Knife);
        std::array<platform::TemplateRef, kStickmanKindCount> all;
        for (int i = 0; i < kStickmanKindCount; ++i) {
            // The index is captured by value because the builder can run after the loop has ended.
            all[i] = platform::MakeTemplate(
                std::string("Stickman") + kKindNames[i],
                [i](platform::SceneObject& root) { BuildStickman(root, i); });
        }
        return all;
    }();
    return templates[static_cast<int>(kind)];
}

// Leaves out Bomba. The position in the list equals the StickmanKind value, so the order must not
// change.
std::vector<platform::TemplateRef> CrowdStickmanTemplates() {
    return {StickmanTemplate(StickmanKind::Knife), StickmanTemplate(StickmanKind::Star),
            StickmanTemplate(StickmanKind::Axe), StickmanTemplate(StickmanKind::Pistol)};
}

// A sunflower spiral: slot i sits at a radius growing with sqrt(i + 0.5) and turns by the golden
// angle, so the slots fill a disc evenly and in order of their distance from the centre; the
// half step keeps the innermost slots as far apart as the rest.
std::vector<glm::vec3> FormationSlotPositions(int count, float spacing) {
    constexpr float kGoldenAngle = 2.39996323f;
    std::vector<glm::vec3> positions;
    // A negative count would turn into a huge unsigned size here, so it is clamped; the loop then
    // adds nothing.
    positions.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // The factor 0.55 gives each slot an area of about spacing squared. With spacing 0.3 the scale
    // is 0.165, and the last of 150 slots lies about 2.02 from the centre.
    const float scale = spacing * 0.55f;
    for (int i = 0; i < count; ++i) {
        const float radius = scale * std::sqrt(static_cast<float>(i) + 0.5f);
        const float angle = kGoldenAngle * static_cast<float>(i);
        // With spacing 0.3, slot 0 is at z -0.117 and slot 1 at about (0.137, 0.149), which are
        // 0.30 apart.
        positions.emplace_back(radius * std::sin(angle), 0.0f, -radius * std::cos(angle));
    }
    return positions;
}

// The settings are copied into the builder, since the default argument is a temporary that is gone
// once the call's expression ends.
platform::TemplateRef CrowdRigTemplate(const CrowdRigSettings& settings) {
    return platform::MakeTemplate(
        "Player", [settings](platform::SceneObject& root) { BuildCrowdRig(root, settings); });
}

}  // namespace content
