#include "content/templates/shooting_templates.h"

#include <array>
#include <string>
#include <vector>

#include "content/templates/template_parts.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shooting/obstacle_controller.h"
#include "shooting/projectile_controller.h"
#include "shooting/wall_obstacle.h"

namespace content {

namespace {

using platform::SceneObject;

using parts::AddMesh;
using parts::AddTriggerBox;
using parts::Child;

platform::ParticleEffect& AddBurst(SceneObject& object, const glm::vec4& color) {
    auto& effect = object.AddComponent<platform::ParticleEffect>();
    effect.SetPlayOnAwake(false);
    effect.SetLoop(false);
    effect.SetDuration(0.3f);
    effect.SetStartLifetime(0.4f);
    effect.SetEmissionRate(60.0f);
    effect.SetStartColor(color);
    return effect;
}

SceneObject& WorldCanvas(SceneObject& parent, const glm::vec3& local) {
    SceneObject& canvas = Child(parent, "Canvas", local);
    canvas.AddComponent<platform::Canvas>().SetRenderMode(platform::RenderMode::WorldSpace);
    canvas.transform().SetLocalScale(glm::vec3(0.01f));
    return canvas;
}

platform::Text& AddText(SceneObject& parent, const char* name, const glm::vec3& local, float size) {
    SceneObject& object = Child(parent, name, local);
    auto& text = object.AddComponent<platform::Text>();
    text.SetFontSize(size);
    return text;
}

// ---- projectiles ----

struct ProjectileLook {
    const char* name;
    glm::vec4 color;
    glm::vec3 moveRotation;
    bool spins;
    glm::vec3 spinAxis;
    float spinSpeed;
};

// Blades and the bomb tumble end over end, the star spins flat, the bullet flies lying along z.
constexpr std::array<ProjectileLook, kStickmanKindCount> kLooks{{
    {"Knife", {0.8f, 0.8f, 0.85f, 1.0f}, {0.0f, 0.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}, 900.0f},
    {"Star", {1.0f, 0.85f, 0.2f, 1.0f}, {0.0f, 0.0f, 0.0f}, true, {0.0f, 1.0f, 0.0f}, 1080.0f},
    {"Axe", {0.65f, 0.4f, 0.25f, 1.0f}, {0.0f, 0.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}, 720.0f},
    {"Bullet", {0.95f, 0.75f, 0.3f, 1.0f}, {90.0f, 0.0f, 0.0f}, false, {0.0f, 0.0f, 1.0f}, 0.0f},
    {"Bomb", {0.15f, 0.15f, 0.15f, 1.0f}, {0.0f, 0.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}, 360.0f},
}};

platform::MeshRef ProjectileMesh(int kind) {
    switch (kind) {
        case 0:
            return platform::Mesh::Box(glm::vec3(0.06f, 0.02f, 0.35f));
        case 1:
            return platform::Mesh::Cylinder(0.16f, 0.03f, 5);
        case 2:
            return platform::Mesh::Box(glm::vec3(0.08f, 0.3f, 0.3f));
        case 3:
            return platform::Mesh::Capsule(0.04f, 0.18f);
        default:
            return platform::Mesh::Sphere(6, 10, 0.18f);
    }
}

void BuildProjectile(SceneObject& root, int kind) {
    const ProjectileLook& look = kLooks[static_cast<std::size_t>(kind)];
    root.SetLayer(kProjectileLayer);
    auto& projectile = root.AddComponent<ProjectileController>();
    projectile.moveRotation = look.moveRotation;
    projectile.isRotationOpen = look.spins;
    projectile.rotationDirection = look.spinAxis;
    projectile.rotationSpeed = look.spinSpeed;
    auto& box = root.AddComponent<platform::BoxCollider>();
    box.SetSize(glm::vec3(0.25f, 0.25f, 0.4f));
    box.SetEnabled(false);
    SceneObject& body = Child(root, "Body");
    body.SetLayer(kProjectileLayer);
    AddMesh(body, ProjectileMesh(kind), look.color, look.name);
    projectile.rotationObject = &body;
}

// ---- upgrade doors ----

constexpr glm::vec3 kDoorSize{2.2f, 2.4f, 0.3f};

void BuildUpgradeDoor(SceneObject& root, DoorType1Controller::DoorType type, float mainValue,
                      float multiplyValue) {
    auto& door = root.AddComponent<DoorType1Controller>();
    door.doorType = type;
    door.mainValue = mainValue;
    door.multiplyValue = multiplyValue;
    AddTriggerBox(root, kDoorSize, glm::vec3(0.0f, kDoorSize.y * 0.5f, 0.0f));

    SceneObject& panel = Child(root, "Panel", glm::vec3(0.0f, 1.2f, 0.0f));
    door.doorIc = &AddMesh(
        panel, platform::Mesh::Box(glm::vec3(2.0f, 2.2f, 0.05f)),
        {platform::Material::Create("DoorPanel"),
         platform::Material::Create("DoorOverlay", glm::vec4(1, 1, 1, 0.4f), "Transparent")});
    const platform::MeshRef post = platform::Mesh::Box(glm::vec3(0.12f, 2.4f, 0.12f));
    door.doorStick1 = &AddMesh(Child(root, "PostLeft", glm::vec3(-1.05f, 1.2f, 0.0f)), post,
                               glm::vec4(1.0f), "Prop");
    door.doorStick2 = &AddMesh(Child(root, "PostRight", glm::vec3(1.05f, 1.2f, 0.0f)), post,
                               glm::vec4(1.0f), "Prop");

    SceneObject& heal = Child(root, "HealParticle", glm::vec3(0.0f, 1.2f, -0.2f));
    door.healParticle = &AddBurst(heal, glm::vec4(1.0f));
    AddBurst(Child(heal, "Sparks"), glm::vec4(1.0f));

    SceneObject& canvas = WorldCanvas(root, glm::vec3(0.0f, 1.2f, -0.05f));
    door.headerText = &AddText(canvas, "Header", glm::vec3(0.0f, 70.0f, 0.0f), 36.0f);
    door.mainValueText = &AddText(canvas, "MainValue", glm::vec3(0.0f, 0.0f, 0.0f), 64.0f);
    door.multiplyText = &AddText(canvas, "Multiply", glm::vec3(0.0f, -70.0f, 0.0f), 28.0f);
}

constexpr const char* DoorTypeName(DoorType1Controller::DoorType type) {
    switch (type) {
        case DoorType1Controller::DoorType::FireRate:
            return "FireRate";
        case DoorType1Controller::DoorType::FireRange:
            return "FireRange";
        case DoorType1Controller::DoorType::Damage:
            return "Damage";
    }
    return "";
}

// ---- weapon doors ----

constexpr std::array<const char*, 4> kGunNames{"Knife", "Star", "Axe", "Pistol"};

void BuildWeaponDoor(SceneObject& root, DoorType2Controller::DoorGunType type, float lockValue) {
    auto& door = root.AddComponent<DoorType2Controller>();
    door.doorType = type;
    door.mainValue = lockValue;
    AddTriggerBox(root, kDoorSize, glm::vec3(0.0f, kDoorSize.y * 0.5f, 0.0f));
    AddMesh(Child(root, "Frame", glm::vec3(0.0f, 1.2f, 0.0f)),
            platform::Mesh::Box(glm::vec3(2.2f, 2.4f, 0.1f)), glm::vec4(0.3f, 0.5f, 0.9f, 0.6f),
            "WeaponDoor");
    door.healParticle =
        &AddBurst(Child(root, "HealParticle", glm::vec3(0.0f, 1.2f, -0.2f)), glm::vec4(1.0f));

    SceneObject& canvas = WorldCanvas(root, glm::vec3(0.0f, 1.4f, -0.1f));
    for (const char* gun : kGunNames) {
        SceneObject& group = Child(canvas, (std::string(gun) + "Info").c_str());
        Child(group, "Icon").AddComponent<platform::Image>().SetSprite(std::string("Icon") + gun);
        auto& bar =
            Child(group, "Bar", glm::vec3(0.0f, -90.0f, 0.0f)).AddComponent<platform::Image>();
        bar.SetType(platform::ImageType::Filled);
        bar.SetFillMethod(platform::FillMethod::Horizontal);
        bar.SetFillAmount(0.0f);
        group.SetActive(false);
        door.gunInfosParent.emplace_back(&group);
    }
}

// ---- gates ----

struct GateMaterials {
    platform::MaterialRef green, greenCurtain, red, redCurtain;
};

const GateMaterials& SharedGateMaterials() {
    static const GateMaterials materials{
        platform::Material::Create("GateGreen", glm::vec4(0.2f, 0.8f, 0.3f, 1.0f)),
        platform::Material::Create("GateGreenCurtain", glm::vec4(0.2f, 0.8f, 0.3f, 0.35f),
                                   "Transparent"),
        platform::Material::Create("GateRed", glm::vec4(0.9f, 0.2f, 0.2f, 1.0f)),
        platform::Material::Create("GateRedCurtain", glm::vec4(0.9f, 0.2f, 0.2f, 0.35f),
                                   "Transparent")};
    return materials;
}

void BuildGate(SceneObject& root, GateType type, GatePropertyType property, int level,
               int multiplier) {
    auto& gate = root.AddComponent<Gate>();
    gate.gateType = type;
    gate.gatePropertyType = property;
    gate.gateLevel = level;
    gate.gateMultiplier = multiplier;
    const GateMaterials& m = SharedGateMaterials();
    gate.greenMat = m.green;
    gate.greenCurtainMat = m.greenCurtain;
    gate.redMat = m.red;
    gate.redCurtainMat = m.redCurtain;
    gate.gateCoreModel = &AddMesh(Child(root, "Core", glm::vec3(0.0f, 1.3f, 0.0f)),
                                  platform::Mesh::Box(glm::vec3(2.4f, 2.6f, 0.2f)), {m.green});
    gate.gateCurtainModel =
        &AddMesh(Child(root, "Curtain", glm::vec3(0.0f, 1.2f, 0.0f)),
                 platform::Mesh::Box(glm::vec3(2.1f, 2.3f, 0.02f)), {m.greenCurtain});
    SceneObject& canvas = WorldCanvas(root, glm::vec3(0.0f, 1.3f, -0.15f));
    gate.gateInfoText = &AddText(canvas, "Info", glm::vec3(0.0f, 80.0f, 0.0f), 36.0f);
    gate.gateLevelText = &AddText(canvas, "Level", glm::vec3(0.0f, 0.0f, 0.0f), 64.0f);
    SceneObject& holder = Child(canvas, "MultiplierHolder", glm::vec3(0.0f, -80.0f, 0.0f));
    holder.AddComponent<platform::Image>().SetSprite("MultiplierFrame");
    gate.multiplierHolderObject = &holder;
    gate.gateMultiplierText = &AddText(canvas, "Multiplier", glm::vec3(0.0f, -80.0f, 0.0f), 32.0f);
}

// ---- obstacles and collectables ----

void BuildWall(SceneObject& root, int health) {
    auto& wall = root.AddComponent<Obstacles::WallObstacle>();
    wall.health = health;
    AddTriggerBox(root, glm::vec3(4.6f, 1.5f, 0.5f), glm::vec3(0.0f, 0.75f, 0.0f));
    SceneObject& model = Child(root, "Model", glm::vec3(0.0f, 0.75f, 0.0f));
    AddMesh(model, platform::Mesh::Box(glm::vec3(4.6f, 1.5f, 0.5f)),
            glm::vec4(0.75f, 0.55f, 0.4f, 1.0f), "Wall");
    auto& animator = model.AddComponent<platform::Animator>();
    animator.AddParameter("Fall", platform::AnimatorParameterType::Trigger);
    wall.animator = &animator;
}

void BuildSpinningObstacle(SceneObject& root) {
    auto& obstacle = root.AddComponent<ObstacleController>();
    auto& sphere = root.AddComponent<platform::SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(0.6f);
    sphere.SetCenter(glm::vec3(0.0f, 0.6f, 0.0f));
    AddMesh(Child(root, "Post", glm::vec3(0.0f, 0.4f, 0.0f)), platform::Mesh::Cylinder(0.15f, 0.8f),
            glm::vec4(0.3f, 0.3f, 0.3f, 1.0f), "Obstacle");
    SceneObject& spinner = Child(root, "Spinner", glm::vec3(0.0f, 0.6f, 0.0f));
    AddMesh(spinner, platform::Mesh::Box(glm::vec3(2.0f, 0.15f, 0.15f)),
            glm::vec4(0.9f, 0.3f, 0.1f, 1.0f), "Obstacle");
    obstacle.rotateObject = &spinner;
    obstacle.direction = glm::vec3(0.0f, 1.0f, 0.0f);
    obstacle.speed = 180.0f;
}

void BuildCollectable(SceneObject& root, const char* tag, platform::MeshRef mesh,
                      const glm::vec4& color) {
    root.SetTag(tag);
    root.AddComponent<platform::BoxCollider>().SetSize(glm::vec3(0.5f));
    AddMesh(Child(root, "Model"), std::move(mesh), color, tag);
}

}  // namespace

platform::TemplateRef ProjectileTemplate(StickmanKind kind) {
    static const std::array<platform::TemplateRef, kStickmanKindCount> templates = [] {
        std::array<platform::TemplateRef, kStickmanKindCount> all;
        for (int i = 0; i < kStickmanKindCount; ++i) {
            all[static_cast<std::size_t>(i)] = platform::MakeTemplate(
                std::string("Projectile") + kLooks[static_cast<std::size_t>(i)].name,
                [i](SceneObject& root) { BuildProjectile(root, i); });
        }
        return all;
    }();
    return templates[static_cast<std::size_t>(kind)];
}

platform::TemplateRef UpgradeDoorTemplate(DoorType1Controller::DoorType type, float mainValue,
                                          float multiplyValue) {
    return platform::MakeTemplate(std::string("Door") + DoorTypeName(type), [=](SceneObject& root) {
        BuildUpgradeDoor(root, type, mainValue, multiplyValue);
    });
}

platform::TemplateRef WeaponDoorTemplate(DoorType2Controller::DoorGunType type, float lockValue) {
    return platform::MakeTemplate(
        std::string("WeaponDoor") + kGunNames[static_cast<std::size_t>(type)],
        [=](SceneObject& root) { BuildWeaponDoor(root, type, lockValue); });
}

platform::TemplateRef GateTemplate(GateType type, GatePropertyType property, int level,
                                   int multiplier) {
    return platform::MakeTemplate(
        "Gate", [=](SceneObject& root) { BuildGate(root, type, property, level, multiplier); });
}

platform::TemplateRef WallTemplate(int health) {
    return platform::MakeTemplate("Wall", [health](SceneObject& root) { BuildWall(root, health); });
}

platform::TemplateRef SpinningObstacleTemplate() {
    static const platform::TemplateRef tmpl =
        platform::MakeTemplate("SpinningObstacle", BuildSpinningObstacle);
    return tmpl;
}

platform::TemplateRef MoneyCollectableTemplate() {
    static const platform::TemplateRef tmpl = platform::MakeTemplate("Money", [](SceneObject& r) {
        BuildCollectable(r, "Money", platform::Mesh::Cylinder(0.25f, 0.05f),
                         glm::vec4(0.3f, 0.85f, 0.3f, 1.0f));
    });
    return tmpl;
}

platform::TemplateRef StarCollectableTemplate() {
    static const platform::TemplateRef tmpl = platform::MakeTemplate("Star", [](SceneObject& r) {
        BuildCollectable(r, "Star", platform::Mesh::Cylinder(0.3f, 0.05f, 5),
                         glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));
    });
    return tmpl;
}

}  // namespace content
