/*
 * Builds the object trees of a stage's parts: pouring areas with their tubes, blobs, jellies, the
 * fluid fountain and the enter switch. The template functions return builders that run later on a
 * root object, where they add components and children and wire the pointers between them, so level
 * settings are captured by value. Templates without parameters are made once and shared, while
 * those with parameters are made anew on each call. The tables at the top are indexed by tube type
 * and tie name, cost, colour and stickman kind together. LinkStage comes last, because it looks up
 * components that exist only after both areas are built.
 */
#include "content/templates/stage_templates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/templates/run_templates.h"
#include "content/templates/template_parts.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/render/fluid_solver.h"
#include "platform/render/liquid_volume.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/sine_deformer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "stage/big_jelly_controller.h"
#include "stage/blob_big_controller.h"
#include "stage/blob_open_controller.h"
#include "stage/blob_piece_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/creater_tubes_controller.h"
#include "stage/fire_head_controller.h"
#include "stage/fluid_follower.h"
#include "stage/fluid_opening_controller.h"
#include "stage/jelly_physics.h"
#include "stage/jelly_piece_controller.h"
#include "stage/spawn_manager.h"
#include "stage/stage1_controller.h"
#include "stage/stage2_controller.h"
#include "stage/stage_changer.h"

namespace content {

namespace {

using TubeType = CreatorTubeController::TubeType;

// Sizes the three tables below and the loop in DefaultCreatorTubeData, so a new tube type needs an
// entry in each table. A forgotten one still compiles as zero, and a null name would break the
// string building there.
constexpr int kTubeTypeCount = 5;
constexpr const char* kTubeNames[kTubeTypeCount] = {"Knife", "Star", "Axe", "Pistol", "Bomba"};
constexpr float kTubeCosts[kTubeTypeCount] = {4.0f, 5.0f, 6.0f, 8.0f, 10.0f};
// Rows follow the same order as the names and costs: row 2 is "Axe", cost 6, in this orange.
// Lookups cast the type to an index without a range check.
const glm::vec4 kTubeColors[kTubeTypeCount] = {{0.3f, 0.8f, 1.0f, 1.0f},
                                               {1.0f, 0.85f, 0.2f, 1.0f},
                                               {1.0f, 0.4f, 0.2f, 1.0f},
                                               {0.6f, 0.3f, 0.9f, 1.0f},
                                               {0.2f, 0.9f, 0.3f, 1.0f}};
const glm::vec4 kBlobColor{1.0f, 0.25f, 0.55f, 1.0f};
const glm::vec4 kJellyColor{0.3f, 0.95f, 0.45f, 0.85f};
const glm::vec4 kGlassColor{0.8f, 0.92f, 1.0f, 0.25f};
// The liquid fills the glass from its floor, a little inside its wall.
constexpr float kLiquidHeight = 1.8f;
// A factor on the glass radius, not a distance: the collect tube's 0.5 glass gives a liquid radius
// of 0.44, a creator tube's 0.4 gives 0.352. The liquid children sit at y 0.9, half of
// kLiquidHeight, so a new height means moving them too.
constexpr float kLiquidInset = 0.88f;

using parts::AddTriggerBox;
using parts::Child;

// Stage parts draw with a material named after their object.
void AddNamedMesh(platform::SceneObject& object, platform::MeshRef mesh, const glm::vec4& color) {
    // This makes a new material on each call, even for equal colours. Parts that should share one
    // go through AddBlobPieceMesh's route instead.
    parts::AddMesh(object, std::move(mesh), color, object.name());
}

// Made once; every blob piece, the ones a blob starts with and the ones it spits out, shows
// it (nothing rewrites a piece's mesh, and a holder that did would get its own copy).
const platform::MeshRef& BlobPieceMesh() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for its callers.
    static const platform::MeshRef mesh = platform::Mesh::Sphere(4, 8, 0.2f);
    return mesh;
}

// Likewise the pieces' one colour: nothing recolours a piece, and material() would give the
// piece its own copy first.
const std::vector<platform::MaterialRef>& BlobPieceMaterials() {
    static const std::vector<platform::MaterialRef> materials{
        platform::Material::Create("BlobPiece", kBlobColor)};
    return materials;
}

// A blob piece's look: the shared sphere in the shared colour.
void AddBlobPieceMesh(platform::SceneObject& piece) {
    parts::AddSharedLook(piece, BlobPieceMesh(), BlobPieceMaterials());
}

// Label sizes in world units: these canvases are not scaled down like the doors' ones.
constexpr float kLabelFontSize = 0.24f;
constexpr float kGunIconSize = 0.45f;

// A world-space canvas with one text: the text is the canvas's child, so hiding the canvas
// hides the label.
platform::Text& AddLabel(platform::SceneObject& parent, const glm::vec3& local) {
    // The offset goes on the canvas and the text stays at the canvas's origin, so whatever else
    // hangs from the canvas is placed relative to the text.
    platform::SceneObject& canvas = Child(parent, "LabelCanvas", local);
    canvas.AddComponent<platform::Canvas>().SetRenderMode(platform::RenderMode::WorldSpace);
    platform::SceneObject& label = Child(canvas, "Label");
    auto& text = label.AddComponent<platform::Text>();
    text.SetFontSize(kLabelFontSize);
    // The text must stay a direct child of the canvas: BuildCreatorTube reaches the canvas as the
    // text's parent.
    return text;
}

// Sets common defaults that callers then override, as the fire head does with its 0.45 lifetime.
// Overrides must therefore come after this call.
platform::ParticleEffect& AddEffect(platform::SceneObject& parent, const char* name,
                                    const glm::vec3& local, bool loop) {
    platform::SceneObject& object = Child(parent, name, local);
    auto& effect = object.AddComponent<platform::ParticleEffect>();
    // Without this the effect could start as soon as its object is built; here it waits for a
    // controller that holds its pointer.
    effect.SetPlayOnAwake(false);
    effect.SetLoop(loop);
    effect.SetDuration(loop ? 1.0f : 0.5f);
    effect.SetStartLifetime(0.5f);
    return effect;
}

// Blobs and jellies both take their landing limits from here, so a change affects the two alike.
void AddSpawnManager(platform::SceneObject& object) {
    auto& spawner = object.AddComponent<SpawnManager>();
    spawner.radius_inner = 1.0f;
    spawner.radius_outer = 2.5f;
    spawner.min_x = -2.0f;
    spawner.max_x = 2.0f;
}

// The fire head rests on the collect tube and carries its own label.
void BuildFireHead(platform::SceneObject& head, CollectTubeController& tube) {
    auto& fire = head.AddComponent<FireHeadController>();
    fire.collectTubeController = &tube;
    // The box hangs below the head, from y 0 down to -2 in its own space. With the head at 2.2
    // that is 0.2 to 2.2 above the tube's root, which overlaps the creator tubes' boxes (0 to 3)
    // at equal ground height.
    AddTriggerBox(head, glm::vec3(0.8f, 2.0f, 0.8f), glm::vec3(0.0f, -1.0f, 0.0f));
    AddNamedMesh(Child(head, "Nozzle"), platform::Mesh::Cylinder(0.2f, 0.4f),
                 {0.25f, 0.28f, 0.35f, 1});
    // The stream pours straight down from the nozzle in a thin line of drops.
    auto& stream = AddEffect(head, "Stream", glm::vec3(0.0f, -0.3f, 0.0f), true);
    stream.SetStartColor(kBlobColor);
    stream.SetEmissionRate(70.0f);
    stream.SetStartLifetime(0.45f);
    stream.SetDirection(glm::vec3(0.0f, -1.0f, 0.0f));
    stream.SetSpreadAngle(4.0f);
    // At this speed a drop covers about 1.35 units in its 0.45 lifetime before gravity adds to it,
    // so speed and lifetime together set the stream's length.
    stream.SetStartSpeed(3.0f);
    stream.SetGravity(1.0f);
    stream.SetStartSize(0.18f);
    fire.blobParticle = &stream;
    platform::Text& label = AddLabel(head, glm::vec3(0.0f, 0.6f, 0.0f));
    fire.lbsText = &label;
    // Only the text object starts hidden and its canvas stays active, so showing the label means
    // activating this object.
    label.Object().SetActive(false);
}

void BuildCollectTube(platform::SceneObject& root, float lead) {
    auto& tube = root.AddComponent<CollectTubeController>();
    // The lead from the level's settings ends up as the follower's distance, 6 by default.
    root.AddComponent<FluidFollower>().tiggerDistance = lead;
    AddNamedMesh(Child(root, "Glass", glm::vec3(0.0f, 1.0f, 0.0f)),
                 platform::Mesh::Cylinder(0.5f, 2.0f), kGlassColor);
    platform::SceneObject& liquid = Child(root, "Liquid", glm::vec3(0.0f, 0.9f, 0.0f));
    auto& volume = liquid.AddComponent<platform::LiquidVolume>();
    // The two colours are those of the blobs and the jellies, so a change to either constant also
    // changes the tube's liquid.
    volume.SetColor(kBlobColor);
    volume.SetSecondColor(kJellyColor);
    volume.SetRadius(0.5f * kLiquidInset);
    volume.SetHeight(kLiquidHeight);
    tube.cylinderLiquid = &volume;
    tube.lbsText = &AddLabel(root, glm::vec3(0.0f, 2.6f, 0.0f));
    // The rest is a sibling of the head at the same local position, not its parent, so it keeps
    // marking the spot when the head moves away. Change both positions together.
    platform::SceneObject& rest = Child(root, "FireHeadRest", glm::vec3(0.0f, 2.2f, 0.0f));
    tube.fireHeadReference = &rest;
    platform::SceneObject& head = Child(root, "FireHead", glm::vec3(0.0f, 2.2f, 0.0f));
    BuildFireHead(head, tube);
    // Has to follow BuildFireHead, which adds the component looked up here. With it the link runs
    // both ways, since the head already points at the tube.
    tube.FireHead = head.GetComponent<FireHeadController>();
}

void BuildCreatorTube(platform::SceneObject& root, TubeType type) {
    auto& tube = root.AddComponent<CreatorTubeController>();
    tube.tubeType = type;
    // The same shared, read-only asset for each tube built here; the tube's type picks its entry.
    tube.creatorTubeData = DefaultCreatorTubeData();
    // The box is 1.0 wide and the default spacing 1.1, which leaves a gap of 0.1 between
    // neighbours. The fire head's box is 0.8 wide, so it can touch two tubes at once.
    AddTriggerBox(root, glm::vec3(1.0f, 3.0f, 1.0f), glm::vec3(0.0f, 1.5f, 0.0f));
    // Glass and liquid hang from this object while label, burst and landing base hang from the
    // root, so moving or hiding the body leaves those alone.
    platform::SceneObject& body = Child(root, "Body");
    AddNamedMesh(Child(body, "Glass", glm::vec3(0.0f, 1.0f, 0.0f)),
                 platform::Mesh::Cylinder(0.4f, 2.0f), kGlassColor);
    tube.body = &body;
    platform::SceneObject& liquid = Child(body, "Liquid", glm::vec3(0.0f, 0.9f, 0.0f));
    // The poured liquid takes the colour of the stickman it makes; the game tints the top.
    auto& volume = liquid.AddComponent<platform::LiquidVolume>();
    volume.SetColor(kTubeColors[static_cast<int>(type)]);
    volume.SetSecondColor(kTubeColors[static_cast<int>(type)]);
    volume.SetRadius(0.4f * kLiquidInset);
    volume.SetHeight(kLiquidHeight);
    tube.tubeLiquid = &volume;
    platform::Text& label = AddLabel(root, glm::vec3(0.0f, 2.5f, 0.0f));
    tube.lbsText = &label;
    // The text's parent is the canvas AddLabel made, so the picture sits 0.4 above the text and is
    // hidden along with the canvas.
    platform::SceneObject& gun =
        Child(label.transform().parent()->Object(), "Gun", glm::vec3(0.0f, 0.4f, 0.0f));
    gun.AddComponent<platform::RectTransform>().SetSizeDelta({kGunIconSize, kGunIconSize});
    tube.gunUI = &gun.AddComponent<platform::Image>();
    auto& burst = AddEffect(root, "CreateParticle", glm::vec3(0.0f, 2.0f, 0.0f), false);
    burst.SetEmissionRate(80.0f);
    burst.SetStartColor(kTubeColors[static_cast<int>(type)]);
    burst.SetColorVariation(0.3f);
    burst.SetStartSpeed(3.0f);
    burst.SetGravity(0.8f);
    tube.createParticle = &burst;
    // Offset along z from the tube: with the default row offset of 4, the base lies at z 5.2 in
    // the pouring area's space.
    tube.positionParent = &Child(root, "LandingBase", glm::vec3(0.0f, 0.0f, 1.2f));
}

void BuildBlob(platform::SceneObject& root, float maxHealth, int listPieces) {
    auto& blob = root.AddComponent<BlobBigController>();
    blob.maxHealth = maxHealth;
    // The pieces placed below fill the blob's own list; this template is the source for pieces
    // beyond them.
    blob.blobPieceController = BlobPieceTemplate();
    auto& trigger = root.AddComponent<platform::SphereCollider>();
    trigger.SetIsTrigger(true);
    // Matches the visible sphere, radius 1 around y 1, so the blob's bottom touches the root's
    // ground level. Resize the two together.
    trigger.SetRadius(1.0f);
    trigger.SetCenter(glm::vec3(0.0f, 1.0f, 0.0f));
    AddSpawnManager(root);
    platform::SceneObject& look = Child(root, "Look", glm::vec3(0.0f, 1.0f, 0.0f));
    AddNamedMesh(look, platform::Mesh::Sphere(10, 16, 1.0f), kBlobColor);
    look.AddComponent<platform::SineDeformer>();
    auto& opener = look.AddComponent<BlobOpenController>();
    opener.openDistance = 15.0f;
    opener.closeDistance = 0.5f;
    for (int i = 0; i < listPieces; ++i) {
        // Spreads the pieces evenly on a circle of radius 0.5. Six pieces stand 60 degrees apart,
        // with piece 1 at about (0.25, 0, 0.43). Neighbours of radius 0.2 stay clear of each other
        // up to seven pieces and overlap from eight. With zero pieces the loop body, and so the
        // division, never runs.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(listPieces);
        platform::SceneObject& piece = Child(
            look, "BlobPiece", glm::vec3(0.5f * std::cos(angle), 0.0f, 0.5f * std::sin(angle)));
        AddBlobPieceMesh(piece);
        blob.blobs.push_back(&piece.AddComponent<BlobPieceController>());
    }
}

// Rings and segments of a sphere with about `vertices` vertices ((rings + 1) x (segments + 1)).
void JellySphereSize(int vertices, int& rings, int& segments) {
    // Takes about twice as many columns as rows. For 300 vertices, sqrt(150) is cut to 12, giving
    // 11 rings, then 300 / 12 - 1 = 24 segments, and 12 x 25 is 300 again. The lower bounds keep
    // tiny counts a solid, so the smallest sphere has 3 x 4 = 12 vertices. The count must not be
    // negative.
    rings = std::max(2, static_cast<int>(std::sqrt(static_cast<float>(vertices) / 2.0f)) - 1);
    segments = std::max(3, vertices / (rings + 1) - 1);
}

void BuildJelly(platform::SceneObject& root, int pieces, int vertices) {
    auto& jelly = root.AddComponent<BigJellyController>();
    jelly.rotationTween = glm::vec3(0.0f, 0.0f, 12.0f);
    jelly.positionTween = glm::vec3(0.1f, 0.0f, 0.1f);
    AddTriggerBox(root, glm::vec3(2.0f, 2.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    AddSpawnManager(root);
    // Needs AddSpawnManager to have run first, as the lookup finds the component added there.
    jelly.spawnManager = root.GetComponent<SpawnManager>();
    int rings = 0, segments = 0;
    JellySphereSize(vertices, rings, segments);
    // One mesh is made before the loop and handed to each piece, while AddNamedMesh still gives
    // each its own material.
    platform::MeshRef mesh = platform::Mesh::Sphere(rings, segments, 0.3f);
    const int perRow = 3;
    for (int i = 0; i < pieces; ++i) {
        // Fills rows of three from the bottom, centred on x 0: piece 4 lands in column 0 of row 1,
        // at (0, 0.9). The step of 0.6 is twice the piece radius, so neighbours just touch. Nine
        // pieces reach y 1.8, inside the trigger box of height 2; a fourth row would stick out.
        const glm::vec3 at(0.6f * static_cast<float>(i % perRow - 1),
                           0.3f + 0.6f * static_cast<float>(i / perRow), 0.0f);
        platform::SceneObject& piece = Child(root, "JellyPiece", at);
        AddNamedMesh(piece, mesh, kJellyColor);
        piece.AddComponent<JellyPhysics>();
        piece.AddComponent<JellyPieceController>();
        jelly.jellyPieces.push_back(&piece);
    }
}

}  // namespace

std::shared_ptr<const CreatorTubeData> DefaultCreatorTubeData() {
    // The lambda runs once, on the first call. It fills a mutable object and hands it out as
    // pointer to const, so the tubes sharing it cannot change each other's data.
    static const std::shared_ptr<const CreatorTubeData> data = [] {
        auto made = std::make_shared<CreatorTubeData>();
        for (int i = 0; i < kTubeTypeCount; ++i) {
            CreatorTubeDataInfo info;
            info.tubeName = kTubeNames[i];
            info.createValue = kTubeCosts[i];
            // Sprite names are built from the tube name, "GunKnife" for entry 0, so renaming a
            // tube also changes which picture it asks for.
            info.gunSprite = std::string("Gun") + kTubeNames[i];
            // The index is cast straight to StickmanKind, so that enum has to keep the order of
            // the tables.
            info.stickmanController = StickmanTemplate(static_cast<StickmanKind>(i));
            info.liquidColor = kTubeColors[i];
            made->CreaterTubeDataInfos.push_back(std::move(info));
        }
        return made;
    }();
    return data;
}

platform::TemplateRef TargetAreaTemplate() {
    static const platform::TemplateRef tmpl = platform::MakeTemplate(
        "Stage1", [](platform::SceneObject& root) { root.AddComponent<Stage1Controller>(); });
    return tmpl;
}

platform::TemplateRef EnterSwitchTemplate() {
    static const platform::TemplateRef tmpl =
        platform::MakeTemplate("EnterSwitch", [](platform::SceneObject& root) {
            root.AddComponent<StageChanger>().stageType = StageChanger::StageType::Enter;
            // Spans x -4 to 4 and y 0 to 2 but is only 0.5 deep, a thin gate across the path.
            AddTriggerBox(root, glm::vec3(8.0f, 2.0f, 0.5f), glm::vec3(0.0f, 1.0f, 0.0f));
        });
    return tmpl;
}

platform::TemplateRef PouringAreaTemplate(const PouringAreaSettings& settings) {
    // The settings are copied into the builder because it can run after the caller's object is
    // gone.
    return platform::MakeTemplate("Stage2", [settings](platform::SceneObject& root) {
        auto& area = root.AddComponent<Stage2Controller>();
        platform::SceneObject& enter = Child(root, "EnterSwitch");
        // Runs the shared template's builder on a child that already exists, so the nested switch
        // has the same parts as a stand-alone one.
        EnterSwitchTemplate()->build(enter);
        platform::SceneObject& tube = Child(root, "CollectTube", settings.collectTubeOffset);
        BuildCollectTube(tube, settings.collectTubeLead);
        platform::SceneObject& row = Child(root, "CreatorTubes", settings.tubesOffset);
        row.AddComponent<CreaterTubesController>();
        area.CreatorTubes = &row;
        // Centres the row on its own origin: five tubes at 1.1 start at -2.2 and end at 2.2. The
        // size is unsigned, so the maximum with 1 keeps an empty list from wrapping round at the
        // subtraction.
        const float first = -0.5f * settings.tubeSpacing *
                            static_cast<float>(std::max<std::size_t>(settings.tubes.size(), 1) - 1);
        for (std::size_t i = 0; i < settings.tubes.size(); ++i) {
            const float x = first + settings.tubeSpacing * static_cast<float>(i);
            platform::SceneObject& one = Child(row, "CreatorTube", glm::vec3(x, 0.0f, 0.0f));
            BuildCreatorTube(one, settings.tubes[i]);
        }
    });
}

platform::TemplateRef CreatorTubeTemplate(TubeType type) {
    // The type also goes into the template's name, such as "CreatorTubeAxe", and must be a valid
    // index into kTubeNames.
    return platform::MakeTemplate(
        std::string("CreatorTube") + kTubeNames[static_cast<int>(type)],
        [type](platform::SceneObject& root) { BuildCreatorTube(root, type); });
}

platform::TemplateRef BlobPieceTemplate() {
    static const platform::TemplateRef tmpl =
        platform::MakeTemplate("BlobPiece", [](platform::SceneObject& root) {
            AddBlobPieceMesh(root);
            root.AddComponent<BlobPieceController>();
        });
    return tmpl;
}

platform::TemplateRef BlobTemplate(float maxHealth, int listPieces) {
    return platform::MakeTemplate("Blob", [maxHealth, listPieces](platform::SceneObject& root) {
        BuildBlob(root, maxHealth, listPieces);
    });
}

platform::TemplateRef JellyTemplate(int pieces, int vertices) {
    return platform::MakeTemplate("Jelly", [pieces, vertices](platform::SceneObject& root) {
        BuildJelly(root, pieces, vertices);
    });
}

platform::TemplateRef FluidTemplate(float triggerDistance, float closeDistance) {
    return platform::MakeTemplate("Fluid",
                                  [triggerDistance, closeDistance](platform::SceneObject& root) {
                                      auto& solver = root.AddComponent<platform::FluidSolver>();
                                      // The liquid the crowd pours into the tubes, welling up
                                      // ahead of them as a fountain.
                                      solver.SetColor(kBlobColor);
                                      solver.SetParticleCount(360);
                                      solver.SetParticleSize(0.15f);
                                      solver.SetJetHeight(2.4f);
                                      solver.SetSpread(1.2f);
                                      // Off until the crowd comes near: a fountain far ahead
                                      // would only flash up behind the start screen.
                                      solver.SetEnabled(false);
                                      auto& opener = root.AddComponent<FluidOpeningController>();
                                      opener.tiggerDistance = triggerDistance;
                                      opener.closeDistance = closeDistance;
                                      // Solver and opener sit on the same object, and the opener
                                      // needs this pointer to reach the solver that was disabled
                                      // above.
                                      opener.fluidSolver = &solver;
                                  });
}

// Call it after both roots are built. Without a Stage1Controller on the target area nothing
// happens; without a Stage2Controller on the pouring area the link is set to null.
void LinkStage(platform::SceneObject& targetArea, platform::SceneObject& pouringArea) {
    Stage1Controller* area = targetArea.GetComponent<Stage1Controller>();
    if (area) area->stage2Controller = pouringArea.GetComponent<Stage2Controller>();
}

}  // namespace content
