/*
 * Builds the projectiles, doors, gates, walls, obstacles and collectables as templates. Each
 * public function wraps a builder that puts a controller on the root, adds colliders and visible
 * children, and stores pointers to the parts the controller has to change. Projectiles, the
 * spinning obstacle and the collectables take no per-level values, so their templates are kept in
 * function statics and shared. Doors, gates and walls get a new template per call, with their
 * values copied into the builder. Projectile meshes and materials are made once for all kinds,
 * before the first projectile is built, and door and gate frames are shared in the same way.
 */
#include "content/templates/shooting_templates.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/templates/parts_renderer.h"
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

// A single burst that waits to be played: 60 per second over 0.3 seconds gives about 18 particles,
// and the last of them are gone about 0.7 seconds after the start.
platform::ParticleEffect& AddBurst(SceneObject& object, const glm::vec4& color) {
    auto& effect = object.AddComponent<platform::ParticleEffect>();
    effect.SetPlayOnAwake(false);
    effect.SetLoop(false);
    effect.SetDuration(0.3f);
    effect.SetStartLifetime(0.4f);
    effect.SetEmissionRate(60.0f);
    effect.SetStartColor(color);
    effect.SetStartSpeed(3.5f);
    effect.SetStartSize(0.14f);
    effect.SetGravity(0.6f);
    return effect;
}

// The position is in the parent's units, but the 0.01 scale makes 100 canvas units equal one world
// unit for everything placed below the canvas.
SceneObject& WorldCanvas(SceneObject& parent, const glm::vec3& local) {
    SceneObject& canvas = Child(parent, "Canvas", local);
    canvas.AddComponent<platform::Canvas>().SetRenderMode(platform::RenderMode::WorldSpace);
    canvas.transform().SetLocalScale(glm::vec3(0.01f));
    return canvas;
}

// The position and font size are in canvas units when the parent is a world canvas. No string is
// set here; the controllers receive the text component for that.
platform::Text& AddText(SceneObject& parent, const char* name, const glm::vec3& local, float size) {
    SceneObject& object = Child(parent, name, local);
    auto& text = object.AddComponent<platform::Text>();
    text.SetFontSize(size);
    return text;
}

// ---- projectiles ----

struct ProjectileLook {
    // Used in the template's name and as the base of the material names, so the Pistol kind gives
    // "ProjectileBullet".
    const char* name;
    // Angles in degrees: the bullet's 90 about x turns its +y nose onto the z axis.
    glm::vec3 moveRotation;
    // When false, as for the bullet, the axis and speed below are just fillers.
    bool spins;
    glm::vec3 spinAxis;
    float spinSpeed;
};

// Blades and the bomb tumble end over end, the star spins flat, the bullet flies lying along z.
constexpr std::array<ProjectileLook, kStickmanKindCount> kLooks{{
    {"Knife", {0.0f, 0.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}, 900.0f},
    {"Star", {0.0f, 0.0f, 0.0f}, true, {0.0f, 1.0f, 0.0f}, 1080.0f},
    {"Axe", {0.0f, 0.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}, 720.0f},
    {"Bullet", {90.0f, 0.0f, 0.0f}, false, {0.0f, 0.0f, 1.0f}, 0.0f},
    {"Bomb", {0.0f, 0.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}, 360.0f},
}};

// Colours of the projectiles' pieces.
const glm::vec4 kGold{1.0f, 0.82f, 0.12f, 1.0f};
const glm::vec4 kSteel{0.72f, 0.8f, 0.92f, 1.0f};
// Shared by the knife's guard and handle and by the star's hub.
const glm::vec4 kGrip{0.3f, 0.16f, 0.08f, 1.0f};
const glm::vec4 kWood{0.62f, 0.36f, 0.16f, 1.0f};
const glm::vec4 kBrass{1.0f, 0.74f, 0.22f, 1.0f};
const glm::vec4 kCopper{0.9f, 0.45f, 0.18f, 1.0f};
const glm::vec4 kBombBlack{0.1f, 0.1f, 0.14f, 1.0f};
const glm::vec4 kFuse{0.9f, 0.78f, 0.5f, 1.0f};
const glm::vec4 kSpark{1.0f, 0.55f, 0.05f, 1.0f};

// Only moves a piece; the pieces are modelled in their final direction and size, so none needs
// turning or scaling.
glm::mat4 At(const glm::vec3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

// A projectile's look: its materials (one per colour) and its pieces, in the body's space.
struct ProjectileShape {
    // The position in this list is the slot number that the parts refer to, so reordering the
    // materials recolours the pieces.
    std::vector<platform::MaterialRef> materials;
    // Each entry gives the mesh, its place in the body and its material slot, in that order.
    std::vector<PartsRenderer::Part> parts;
};

// Lies flat on x/z with the blade forward (+z), so the tumble about x shows its face.
ProjectileShape KnifeShape(const char* name) {
    // The outline's second coordinate runs along z. One edge ends at 0.17 and the other at 0.27,
    // which makes the slanted tip.
    const std::vector<glm::vec2> blade = {
        {0.045f, 0.0f}, {0.045f, 0.17f}, {-0.045f, 0.27f}, {-0.045f, 0.0f}};
    // After the shifts, the blade covers z -0.04 to 0.23, the guard -0.065 to -0.035 and the
    // handle -0.215 to -0.065. The pieces join without a gap and the whole is nearly centred on
    // the origin, so the knife tumbles about its middle.
    return {{platform::Material::Create(name, kSteel),
             platform::Material::Create(std::string(name) + "Grip", kGrip)},
            {{platform::Mesh::Extrude(blade, 0.02f), At({0.0f, 0.0f, -0.04f}), 0},
             {platform::Mesh::Box({0.13f, 0.04f, 0.03f}), At({0.0f, 0.0f, -0.05f}), 1},
             {platform::Mesh::Box({0.055f, 0.045f, 0.15f}), At({0.0f, 0.0f, -0.14f}), 1}}};
}

// Both pieces are centred on the origin, so the flat spin does not wobble. The hub is 0.045 high
// against the star's 0.035 and therefore stands out on both faces.
ProjectileShape StarShape(const char* name) {
    return {{platform::Material::Create(name, kGold),
             platform::Material::Create(std::string(name) + "Hub", kGrip)},
            {{platform::Mesh::Star(5, 0.2f, 0.08f, 0.035f), glm::mat4(1.0f), 0},
             {platform::Mesh::Cylinder(0.035f, 0.045f, 10), glm::mat4(1.0f), 1}}};
}

// Flat on x/z: the handle along z, the head at its front end with the edge towards +x.
ProjectileShape AxeShape(const char* name) {
    // The side at x 0 is the straight back of the head; the other three points form the edge.
    const std::vector<glm::vec2> head = {
        {0.0f, 0.09f}, {0.14f, 0.03f}, {0.19f, 0.13f}, {0.14f, 0.23f}, {0.0f, 0.17f}};
    // The shift puts the back of the head at x -0.06, the middle line of the handle, so the two
    // pieces overlap. The handle reaches z 0.17, past the end of that back at 0.15, and is thicker
    // than the head, so it stays visible through it.
    return {{platform::Material::Create(name, kSteel),
             platform::Material::Create(std::string(name) + "Handle", kWood)},
            {{platform::Mesh::Extrude(head, 0.035f), At({-0.06f, 0.0f, -0.02f}), 0},
             {platform::Mesh::Box({0.045f, 0.045f, 0.4f}), At({-0.06f, 0.0f, -0.03f}), 1}}};
}

// Along +y (the flight turns it onto z): a brass case with a copper nose.
ProjectileShape BulletShape(const char* name) {
    // The case covers y -0.1 to 0.04. The nose is a sphere of the same radius centred on its upper
    // end, so only half of it shows, as a round tip. The third piece is a slightly wider rim at
    // the base and reuses the brass slot.
    return {{platform::Material::Create(name, kBrass),
             platform::Material::Create(std::string(name) + "Nose", kCopper)},
            {{platform::Mesh::Cylinder(0.05f, 0.14f, 12), At({0.0f, -0.03f, 0.0f}), 0},
             {platform::Mesh::Sphere(5, 12, 0.05f), At({0.0f, 0.04f, 0.0f}), 1},
             {platform::Mesh::Cylinder(0.056f, 0.02f, 12), At({0.0f, -0.1f, 0.0f}), 0}}};
}

// The pieces climb along y and overlap: the neck covers 0.14 to 0.20, the fuse 0.19 to 0.31 and
// the spark 0.28 to 0.36. The ball is centred on the origin, so the tumble swings the fuse around
// it.
ProjectileShape BombShape(const char* name) {
    return {{platform::Material::Create(name, kBombBlack),
             platform::Material::Create(std::string(name) + "Fuse", kFuse),
             platform::Material::Create(std::string(name) + "Spark", kSpark)},
            {{platform::Mesh::Sphere(8, 14, 0.18f), glm::mat4(1.0f), 0},
             {platform::Mesh::Cylinder(0.06f, 0.06f, 10), At({0.0f, 0.17f, 0.0f}), 0},
             {platform::Mesh::Cylinder(0.016f, 0.12f, 6), At({0.0f, 0.25f, 0.0f}), 1},
             {platform::Mesh::Sphere(4, 8, 0.04f), At({0.0f, 0.32f, 0.0f}), 2}}};
}

// Made once per kind; every projectile of a kind shares its meshes and materials.
const ProjectileShape& Shape(int kind) {
    // The order must match StickmanKind and kLooks, since one index selects from all of them. The
    // first call makes all five shapes, whichever kind it asks for.
    static const std::array<ProjectileShape, kStickmanKindCount> shapes = {
        KnifeShape(kLooks[0].name), StarShape(kLooks[1].name), AxeShape(kLooks[2].name),
        BulletShape(kLooks[3].name), BombShape(kLooks[4].name)};
    return shapes[static_cast<std::size_t>(kind)];
}

// Copies the flight settings of the kind to the controller, then draws the shared shape on a
// child. The child is what spins, so the box on the root does not tumble with it.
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
    // A freshly built projectile touches nothing until its box is enabled.
    box.SetEnabled(false);
    SceneObject& body = Child(root, "Body");
    body.SetLayer(kProjectileLayer);
    const ProjectileShape& shape = Shape(kind);
    auto& parts = body.AddComponent<PartsRenderer>();
    // The materials go in as a list in slot order, which is what the slot numbers of the parts
    // below count on.
    parts.CopySharedMaterials(shape.materials);
    parts.ReserveParts(shape.parts.size());
    // AddPart takes the slot before the matrix, the reverse of their order in the shape's braces.
    for (const PartsRenderer::Part& part : shape.parts)
        parts.AddPart(part.mesh, part.slot, part.local);
    projectile.rotationObject = &body;
}

// ---- upgrade doors ----

constexpr glm::vec3 kDoorSize{2.2f, 2.4f, 0.3f};
// Font size of the door and gate captions: "Fire Range" in bold is about six em wide, so it
// fits their 2.0-unit (200 canvas units) glass.
constexpr float kCaptionSize = 28.0f;

// Merges the pieces into one mesh, so a rim or frame counts as a single part with a single
// material slot.
platform::MeshRef Combined(std::initializer_list<platform::CombineInstance> parts) {
    return platform::Mesh::Combine(std::vector<platform::CombineInstance>(parts));
}

// Bars along the top and bottom of a door's 2.0 x 2.2 glass; the posts close the sides.
const platform::MeshRef& DoorRimMesh() {
    // Each bar is 0.14 high and centred at 1.03, so its outer edge lies at 1.10, level with the
    // edge of the 2.2-high glass.
    static const platform::MeshRef rim = [] {
        const platform::MeshRef bar = platform::Mesh::Box({2.0f, 0.14f, 0.1f});
        return Combined({{bar, At({0.0f, 1.03f, 0.0f})}, {bar, At({0.0f, -1.03f, 0.0f})}});
    }();
    return rim;
}

// One mesh serves both the upgrade doors and the weapon doors.
const platform::MeshRef& DoorGlassMesh() {
    static const platform::MeshRef glass = platform::Mesh::Box({2.0f, 2.2f, 0.04f});
    return glass;
}

// A door frame of two posts and a lintel around a `width` x `height` opening centred on the
// origin, `bar` thick.
platform::MeshRef FrameMesh(float width, float height, float bar, float depth) {
    const platform::MeshRef post = platform::Mesh::Box({bar, height, depth});
    const platform::MeshRef top = platform::Mesh::Box({width, bar, depth});
    // Width and height are measured to the outside of the frame. For 2.2 x 2.4 with a 0.14 bar,
    // the posts are centred at x -1.03 and 1.03, with 1.92 clear between them, and the lintel at y
    // 1.13. There is no bottom bar.
    const float x = 0.5f * (width - bar), y = 0.5f * (height - bar);
    return Combined(
        {{post, At({-x, 0.0f, 0.0f})}, {post, At({x, 0.0f, 0.0f})}, {top, At({0.0f, y, 0.0f})}});
}

// Fills the controller with its type and values and with pointers to the parts it changes: panel,
// posts, effect and texts. The captions stay unset and the colours white here.
void BuildUpgradeDoor(SceneObject& root, DoorType1Controller::DoorType type, float mainValue,
                      float multiplyValue) {
    auto& door = root.AddComponent<DoorType1Controller>();
    door.doorType = type;
    door.mainValue = mainValue;
    door.multiplyValue = multiplyValue;
    // Raised by half its height so that the box stands on the ground.
    AddTriggerBox(root, kDoorSize, glm::vec3(0.0f, kDoorSize.y * 0.5f, 0.0f));

    // The game paints slot 0 solid (the rim) and slot 1 see-through (the glass) in the door's
    // colour; the posts take the solid colour too.
    SceneObject& panel = Child(root, "Panel", glm::vec3(0.0f, 1.2f, 0.0f));
    auto& look = panel.AddComponent<PartsRenderer>();
    look.SetSharedMaterials(
        {platform::Material::Create("DoorPanel"),
         platform::Material::Create("DoorOverlay", glm::vec4(1, 1, 1, 0.4f), "Transparent")});
    // The part's number picks the material from the list above, so the rim must take 0 and the
    // glass 1.
    look.AddPart(DoorRimMesh(), 0);
    look.AddPart(DoorGlassMesh(), 1);
    door.doorIc = &look;
    // Posts 0.12 thick at x 1.05 begin at 0.99, just inside the glass edge at 1.0, so no gap shows
    // between them.
    const platform::MeshRef post = platform::Mesh::Box(glm::vec3(0.12f, 2.4f, 0.12f));
    door.doorStick1 = &AddMesh(Child(root, "PostLeft", glm::vec3(-1.05f, 1.2f, 0.0f)), post,
                               glm::vec4(1.0f), "Prop");
    door.doorStick2 = &AddMesh(Child(root, "PostRight", glm::vec3(1.05f, 1.2f, 0.0f)), post,
                               glm::vec4(1.0f), "Prop");

    SceneObject& heal = Child(root, "HealParticle", glm::vec3(0.0f, 1.2f, -0.2f));
    // The controller keeps only this effect; the second burst hangs below it as a child. Both sit
    // at z -0.2, just in front of the 0.3-deep trigger box.
    door.healParticle = &AddBurst(heal, glm::vec4(1.0f));
    AddBurst(Child(heal, "Sparks"), glm::vec4(1.0f));

    // Sized so the longest caption ("Fire Range") and any value up to six characters
    // ("+999.9", "-99.9") stay on the glass with a margin.
    SceneObject& canvas = WorldCanvas(root, glm::vec3(0.0f, 1.2f, -0.05f));
    // With the canvas scale, the three lines stand at heights of about 1.88, 1.2 and 0.54 above
    // the ground.
    door.headerText = &AddText(canvas, "Header", glm::vec3(0.0f, 68.0f, 0.0f), kCaptionSize);
    door.mainValueText = &AddText(canvas, "MainValue", glm::vec3(0.0f, 0.0f, 0.0f), 42.0f);
    door.multiplyText = &AddText(canvas, "Multiply", glm::vec3(0.0f, -66.0f, 0.0f), 26.0f);
}

// The result becomes part of the template's name, so a new door type needs its own case here.
constexpr const char* DoorTypeName(DoorType1Controller::DoorType type) {
    switch (type) {
        case DoorType1Controller::DoorType::FireRate:
            return "FireRate";
        case DoorType1Controller::DoorType::FireRange:
            return "FireRange";
        case DoorType1Controller::DoorType::Damage:
            return "Damage";
    }
    // Reached only with a value outside the three enumerators; the template is then named just
    // "Door".
    return "";
}

// ---- weapon doors ----

constexpr std::array<const char*, 4> kGunNames{"Knife", "Star", "Axe", "Pistol"};

// Builds an info group for each of the four guns, whatever the door's own type; the type and lock
// value only go to the controller.
void BuildWeaponDoor(SceneObject& root, DoorType2Controller::DoorGunType type, float lockValue) {
    auto& door = root.AddComponent<DoorType2Controller>();
    door.doorType = type;
    door.mainValue = lockValue;
    AddTriggerBox(root, kDoorSize, glm::vec3(0.0f, kDoorSize.y * 0.5f, 0.0f));
    auto& frame = Child(root, "Frame", glm::vec3(0.0f, 1.2f, 0.0f)).AddComponent<PartsRenderer>();
    frame.SetSharedMaterials(
        {platform::Material::Create("WeaponDoor", glm::vec4(0.2f, 0.45f, 1.0f, 1.0f)),
         platform::Material::Create("WeaponDoorGlass", glm::vec4(0.3f, 0.6f, 1.0f, 0.35f),
                                    "Transparent")});
    // Made with the first weapon door and shared by the later ones. Its outside measure matches
    // the width and height of the trigger box.
    static const platform::MeshRef rim = FrameMesh(2.2f, 2.4f, 0.14f, 0.12f);
    frame.AddPart(rim, 0);
    frame.AddPart(DoorGlassMesh(), 1);
    door.healParticle =
        &AddBurst(Child(root, "HealParticle", glm::vec3(0.0f, 1.2f, -0.2f)), glm::vec4(1.0f));

    SceneObject& canvas = WorldCanvas(root, glm::vec3(0.0f, 1.4f, -0.1f));
    // Groups are stored in the order of kGunNames, so a gun's index there also finds its group in
    // gunInfosParent.
    for (const char* gun : kGunNames) {
        SceneObject& group = Child(canvas, (std::string(gun) + "Info").c_str());
        // The sprite is looked up by name, for example "IconStar", so renaming a gun in the list
        // also changes the sprite it needs. The icon must stay the group's first child and the bar
        // its second.
        Child(group, "Icon").AddComponent<platform::Image>().SetSprite(std::string("Icon") + gun);
        auto& bar =
            Child(group, "Bar", glm::vec3(0.0f, -90.0f, 0.0f)).AddComponent<platform::Image>();
        // The fill amount matters only for a filled image; starting at 0 leaves the bar empty.
        bar.SetType(platform::ImageType::Filled);
        bar.SetFillMethod(platform::FillMethod::Horizontal);
        bar.SetFillAmount(0.0f);
        // Every group starts hidden, including that of the door's own type, and is reached later
        // through gunInfosParent.
        group.SetActive(false);
        door.gunInfosParent.emplace_back(&group);
    }
}

// ---- gates ----

struct GateMaterials {
    // Solid colours are for the frame and the curtain ones for the see-through sheet inside it.
    platform::MaterialRef green, greenCurtain, red, redCurtain;
};

const GateMaterials& SharedGateMaterials() {
    // The initialisers follow the order of the members. All gates share these four materials, so
    // changing one in place would recolour every gate that uses it.
    static const GateMaterials materials{
        platform::Material::Create("GateGreen", glm::vec4(0.15f, 0.85f, 0.3f, 1.0f)),
        platform::Material::Create("GateGreenCurtain", glm::vec4(0.2f, 0.9f, 0.35f, 0.4f),
                                   "Transparent"),
        platform::Material::Create("GateRed", glm::vec4(0.95f, 0.18f, 0.18f, 1.0f)),
        platform::Material::Create("GateRedCurtain", glm::vec4(1.0f, 0.25f, 0.25f, 0.4f),
                                   "Transparent")};
    return materials;
}

// Gives each gate both colour pairs, whatever its type, so the controller can change the look by
// swapping materials and needs no new ones.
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
    // The core is the gate's frame; the curtain hangs see-through inside it.
    static const platform::MeshRef frame = FrameMesh(2.4f, 2.6f, 0.2f, 0.2f);
    // Frame and curtain start green for every gate type. The frame is 2.6 high and centred at 1.3,
    // so it stands on the ground.
    gate.gateCoreModel =
        &AddMesh(Child(root, "Core", glm::vec3(0.0f, 1.3f, 0.0f)), frame, {m.green});
    // The curtain is 2.1 wide against the 2.0 between the posts, so it runs 0.05 into each of them
    // and leaves no gap at the sides.
    gate.gateCurtainModel =
        &AddMesh(Child(root, "Curtain", glm::vec3(0.0f, 1.2f, 0.0f)),
                 platform::Mesh::Box(glm::vec3(2.1f, 2.3f, 0.02f)), {m.greenCurtain});
    SceneObject& canvas = WorldCanvas(root, glm::vec3(0.0f, 1.3f, -0.15f));
    gate.gateInfoText = &AddText(canvas, "Info", glm::vec3(0.0f, 80.0f, 0.0f), kCaptionSize);
    gate.gateLevelText = &AddText(canvas, "Level", glm::vec3(0.0f, 0.0f, 0.0f), 64.0f);
    // The holder and the multiplier text share one place but are siblings: hiding the holder does
    // not hide the text. The holder is added first, ahead of the text that belongs on top of it.
    SceneObject& holder = Child(canvas, "MultiplierHolder", glm::vec3(0.0f, -80.0f, 0.0f));
    holder.AddComponent<platform::Image>().SetSprite("MultiplierFrame");
    gate.multiplierHolderObject = &holder;
    gate.gateMultiplierText = &AddText(canvas, "Multiplier", glm::vec3(0.0f, -80.0f, 0.0f), 32.0f);
}

// ---- obstacles and collectables ----

void BuildWall(SceneObject& root, int health) {
    auto& wall = root.AddComponent<Obstacles::WallObstacle>();
    wall.health = health;
    // The trigger has the same size and place as the visible wall, so a change to one needs the
    // same change in the other.
    AddTriggerBox(root, glm::vec3(4.6f, 1.5f, 0.5f), glm::vec3(0.0f, 0.75f, 0.0f));
    SceneObject& model = Child(root, "Model", glm::vec3(0.0f, 0.75f, 0.0f));
    AddMesh(model, platform::Mesh::Box(glm::vec3(4.6f, 1.5f, 0.5f)),
            glm::vec4(0.95f, 0.5f, 0.3f, 1.0f), "Wall");
    // The animator sits on the model, not on the root, which keeps the trigger box apart from the
    // object being animated.
    auto& animator = model.AddComponent<platform::Animator>();
    animator.AddParameter("Fall", platform::AnimatorParameterType::Trigger);
    wall.animator = &animator;
}

// Only the bar is handed over for turning; the post and the trigger sphere stay still. The
// sphere's centre height equals its radius, so it just touches the ground.
void BuildSpinningObstacle(SceneObject& root) {
    auto& obstacle = root.AddComponent<ObstacleController>();
    auto& sphere = root.AddComponent<platform::SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(0.6f);
    sphere.SetCenter(glm::vec3(0.0f, 0.6f, 0.0f));
    AddMesh(Child(root, "Post", glm::vec3(0.0f, 0.4f, 0.0f)), platform::Mesh::Cylinder(0.15f, 0.8f),
            glm::vec4(0.25f, 0.25f, 0.3f, 1.0f), "Obstacle");
    // At 0.6 the bar crosses the post, which is 0.8 high, a little below its top.
    SceneObject& spinner = Child(root, "Spinner", glm::vec3(0.0f, 0.6f, 0.0f));
    AddMesh(spinner, platform::Mesh::Box(glm::vec3(2.0f, 0.15f, 0.15f)),
            glm::vec4(1.0f, 0.25f, 0.15f, 1.0f), "Obstacle");
    obstacle.rotateObject = &spinner;
    // Turning about the y axis keeps the bar level as it sweeps round.
    obstacle.direction = glm::vec3(0.0f, 1.0f, 0.0f);
    obstacle.speed = 180.0f;
}

// The tag does double duty: it marks the root for whoever looks for collectables and is passed on
// with the model's mesh. The mesh is taken by value and moved on to the model.
void BuildCollectable(SceneObject& root, const char* tag, platform::MeshRef mesh,
                      const glm::vec4& color) {
    root.SetTag(tag);
    root.AddComponent<platform::BoxCollider>().SetSize(glm::vec3(0.5f));
    AddMesh(Child(root, "Model"), std::move(mesh), color, tag);
}

}  // namespace

// The static makes all five templates on the first call. Later calls return the same objects, and
// the kind must be a valid enumerator, as it is used directly as an index.
platform::TemplateRef ProjectileTemplate(StickmanKind kind) {
    static const std::array<platform::TemplateRef, kStickmanKindCount> templates = [] {
        // The meshes are made with the templates, not at the first throw in play.
        Shape(0);
        std::array<platform::TemplateRef, kStickmanKindCount> all;
        for (int i = 0; i < kStickmanKindCount; ++i) {
            // The index is captured by value, since the builder can run long after this loop.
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
    // Doors of one type share a name even when their values differ, so the name does not identify
    // a template. The values are copied into the builder, which can outlive this call.
    return platform::MakeTemplate(std::string("Door") + DoorTypeName(type), [=](SceneObject& root) {
        BuildUpgradeDoor(root, type, mainValue, multiplyValue);
    });
}

// The type is used as an index into kGunNames, so its enumerators must run from 0 to 3 in that
// order.
platform::TemplateRef WeaponDoorTemplate(DoorType2Controller::DoorGunType type, float lockValue) {
    return platform::MakeTemplate(
        std::string("WeaponDoor") + kGunNames[static_cast<std::size_t>(type)],
        [=](SceneObject& root) { BuildWeaponDoor(root, type, lockValue); });
}

// All gates get the same template name; their type, property, level and multiplier live only in
// the builder's copies.
platform::TemplateRef GateTemplate(GateType type, GatePropertyType property, int level,
                                   int multiplier) {
    return platform::MakeTemplate(
        "Gate", [=](SceneObject& root) { BuildGate(root, type, property, level, multiplier); });
}

// Each call makes a separate template, so walls with different health do not affect each other.
platform::TemplateRef WallTemplate(int health) {
    return platform::MakeTemplate("Wall", [health](SceneObject& root) { BuildWall(root, health); });
}

platform::TemplateRef SpinningObstacleTemplate() {
    // With no settings to capture, the build function itself serves as the builder and one
    // template is enough for all.
    static const platform::TemplateRef tmpl =
        platform::MakeTemplate("SpinningObstacle", BuildSpinningObstacle);
    return tmpl;
}

platform::TemplateRef MoneyCollectableTemplate() {
    // The mesh is made inside the builder, so asking for the template does not create it yet.
    static const platform::TemplateRef tmpl = platform::MakeTemplate("Money", [](SceneObject& r) {
        BuildCollectable(r, "Money", platform::Mesh::Cylinder(0.25f, 0.06f, 20),
                         glm::vec4(0.2f, 0.9f, 0.35f, 1.0f));
    });
    return tmpl;
}

platform::TemplateRef StarCollectableTemplate() {
    // Cached like the money piece, but with a star mesh and its own tag, which is what tells the
    // two apart once they are built.
    static const platform::TemplateRef tmpl = platform::MakeTemplate("Star", [](SceneObject& r) {
        BuildCollectable(r, "Star", platform::Mesh::Star(5, 0.3f, 0.13f, 0.08f),
                         glm::vec4(1.0f, 0.85f, 0.1f, 1.0f));
    });
    return tmpl;
}

}  // namespace content
