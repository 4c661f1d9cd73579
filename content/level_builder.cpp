/*
 * Turns the data of a level layout into scene objects. LevelLayoutTemplate only stores the layout
 * and tuning in a template; the building happens when that template is instantiated, and then runs
 * in order: sky, track, scenery, placed objects. BuildPlacedObject looks at which kind of data an
 * object holds, hands it to the matching template or builder, and adds a patrol if one is asked
 * for. Settings reach a piece either as template arguments or by writing to components of the
 * fresh copy.
 */
#include "content/level_builder.h"

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "content/templates/endgame_templates.h"
#include "content/templates/parts_renderer.h"
#include "content/templates/shooting_templates.h"
#include "content/templates/stage_templates.h"
#include "content/templates/template_parts.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "run/object_movement_controller.h"
#include "run/rotate.h"
#include "run/tile_movement.h"
#include "shooting/collectable_creator.h"
#include "shooting/obstacle_controller.h"
#include "stage/big_jelly_controller.h"
#include "stage/blob_big_controller.h"
#include "stage/spawn_manager.h"

namespace content {

namespace {

using parts::Child;
using platform::SceneObject;

// Copies a template under `parent` at a local position.
SceneObject& Place(SceneObject& parent, const platform::TemplateRef& tmpl, const glm::vec3& local) {
    // The copy is parented as it is created, so the position set next is read in the parent's
    // space and replaces the one the template gave its root.
    SceneObject& copy = parent.scene().Instantiate(*tmpl, &parent.transform());
    copy.transform().SetLocalPosition(local);
    return copy;
}

// Scenery and the track are plain boxes, each with a material of its own.
void AddBox(SceneObject& object, const glm::vec3& size, const glm::vec4& color,
            const char* material) {
    parts::AddMesh(object, platform::Mesh::Box(size), color, material);
}

glm::vec4 Shade(const glm::vec4& c, float towardsWhite) {
    return glm::vec4(glm::vec3(c) + (glm::vec3(1.0f) - glm::vec3(c)) * towardsWhite, c.a);
}

glm::mat4 At(const glm::vec3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

// Dark kerbs along both edges and dashed lane lines, as strips lying on the track's top face
// (the track's box is 0.1 thick, centred on its object).
void AddTrackMarkings(SceneObject& track, const LevelLayout& layout, float length) {
    // Half the track's thickness plus half a strip's (0.012 / 2), so a strip's underside rests on
    // the face at 0.05 and its top stands out at 0.062.
    const float top = 0.05f + 0.006f;
    // The kerb's centre lies half its width in from the edge, which keeps its outer side flush
    // with the track. For a half width of 3 the centre is at 2.86 and the kerb covers 2.72 to 3.
    const float kerb = 0.28f, x = layout.trackHalfWidth - 0.5f * kerb;
    const auto edge =
        std::shared_ptr<const platform::Mesh>(platform::Mesh::Box({kerb, 0.012f, length}));
    const platform::MeshRef kerbs = platform::Mesh::Combine(std::vector<platform::CombineInstance>{
        {edge, At({-x, top, 0.0f})}, {edge, At({x, top, 0.0f})}});
    const auto dash =
        std::shared_ptr<const platform::Mesh>(platform::Mesh::Box({0.1f, 0.012f, 1.6f}));
    std::vector<platform::CombineInstance> dashes;
    // Lines at a third of the half width on either side split the track into three equal lanes: a
    // half width of 3 puts them at -1 and 1, each lane 2 wide.
    const float lane = layout.trackHalfWidth / 3.0f;
    // Dashes are 1.6 long and start every 4 units, leaving gaps of 2.4. For a length of 110 the
    // centres run from -54 to 54, which makes 28 pairs.
    for (float z = -0.5f * length + 1.0f; z < 0.5f * length; z += 4.0f) {
        for (float lx : {-lane, lane}) dashes.push_back({dash, At({lx, top, z})});
    }
    auto& marks = track.AddComponent<PartsRenderer>();
    // The order matters here: the number given to AddPart below is an index into this list, 0 for
    // the kerbs and 1 for the lane lines.
    marks.SetSharedMaterials(
        {platform::Material::Create("TrackKerb", Shade(layout.trackColor * 0.55f, 0.0f)),
         platform::Material::Create("TrackLane", Shade(layout.trackColor * 0.85f, 0.0f))});
    marks.AddPart(kerbs, 0);
    marks.AddPart(platform::Mesh::Combine(dashes), 1);
}

// A light track, so the coloured crowd and the projectiles stand out against it.
void BuildTrack(SceneObject& root, const LevelLayout& layout) {
    // Lowering the 0.1 thick box by half its thickness puts its top face at the root's height 0,
    // the level that placed objects are measured from.
    SceneObject& track = Child(root, "Track", {0.0f, -0.05f, layout.trackLength * 0.5f});
    // The extra 10 is shared by both ends, as the box is centred on half the track length. A track
    // of 100 covers z from -5 to 105.
    const float length = layout.trackLength + 10.0f;
    AddBox(track, {layout.trackHalfWidth * 2.0f, 0.1f, length}, Shade(layout.trackColor, 0.35f),
           "Track");
    AddTrackMarkings(track, layout, length);
}

// A tree is a trunk under a round crown; drawn by parts, so it needs no objects of its own.
void AddTree(SceneObject& piece) {
    // Both meshes are made on the first call and then shared by all trees, so adding trees costs
    // no new geometry.
    static const platform::MeshRef trunk = platform::Mesh::Cylinder(0.15f, 1.4f, 8);
    static const platform::MeshRef crown = platform::Mesh::Sphere(6, 10, 0.8f);
    auto& tree = piece.AddComponent<PartsRenderer>();
    tree.SetSharedMaterials({platform::Material::Create("Tree", {0.15f, 0.75f, 0.3f, 1.0f}),
                             platform::Material::Create("Trunk", {0.55f, 0.33f, 0.15f, 1.0f})});
    // Trunk and crown pick their materials by index in the list above, so the trunk takes 1 and
    // the crown 0.
    tree.AddPart(trunk, 1, At({0.0f, -0.8f, 0.0f}));
    tree.AddPart(crown, 0, At({0.0f, 0.6f, 0.0f}));
}

// A scrolling band shows stripes that run along it, ten to its length.
void AddScrolling(SceneObject& piece, platform::MeshRenderer& band, float speed) {
    band.material().SetMainTexture("stripes");
    band.material().SetMainTextureScale({1.0f, 10.0f});
    auto& tiles = piece.AddComponent<TileMovement>();
    tiles.band = &piece;
    tiles.speed = speed;
}

// The kind picks the shape, and any kind other than "tree" or "rock" becomes a flat band 20 long.
// Scroll is read for bands alone, and a negative value counts too; spin applies to every kind.
void BuildScenery(SceneObject& root, const SceneryData& s) {
    SceneObject& piece = Child(root, ("Scenery_" + s.kind).c_str(), s.position);
    if (s.kind == "tree") {
        AddTree(piece);
    } else if (s.kind == "rock") {
        AddBox(piece, {1.2f, 0.8f, 1.0f}, {0.55f, 0.5f, 0.62f, 1.0f}, "Rock");
    } else {
        auto& band = parts::AddMesh(piece, platform::Mesh::Box({1.0f, 0.05f, 20.0f}),
                                    glm::vec4(0.25f, 0.55f, 1.0f, 1.0f), "Band");
        if (s.scroll != 0.0f) AddScrolling(piece, band, s.scroll);
    }
    if (s.spin) piece.AddComponent<Rotate>();
}

platform::TemplateRef CollectableItem(bool money) {
    return money ? MoneyCollectableTemplate() : StarCollectableTemplate();
}

// Hands the item template and the spawn numbers to a creator component; no item is placed by this
// function itself. One flag picks the name, the template and isMoney, so the three agree.
SceneObject& BuildCollectables(SceneObject& parent, const CollectablesData& d,
                               const glm::vec3& local) {
    SceneObject& root = Child(parent, d.money ? "MoneyLine" : "StarLine", local);
    auto& creator = root.AddComponent<CollectableCreator>();
    creator.collectablePrefab = CollectableItem(d.money);
    creator.isMoney = d.money;
    for (const glm::vec2& key : d.curve) creator.spawnCurve.AddKey(key.x, key.y);
    creator.spawnIntervalY = d.spawnIntervalY;
    creator.spawnIntervalZ = d.spawnIntervalZ;
    creator.spawnCount = d.spawnCount;
    creator.seriesCount = d.seriesCount;
    creator.seriesInterval = d.seriesInterval;
    return root;
}

// Accepts null, so a target without a spawn manager is passed over and its region data goes
// unused.
void SetRegion(SpawnManager* spawn, const SpawnRegionData& r) {
    if (!spawn) return;
    spawn->radius_outer = r.radiusOuter;
    spawn->radius_inner = r.radiusInner;
    spawn->min_x = r.minX;
    spawn->max_x = r.maxX;
    spawn->yPosition = r.yPosition;
}

// Works on a copy, so the default records stay as they are for other users. Tuned records replace
// the named fields by position, and the shorter list sets the limit: three tuned records over five
// defaults change the first three, while surplus tuned ones are ignored.
std::shared_ptr<const CreatorTubeData> TunedTubeData(const Tuning& tuning) {
    auto data = std::make_shared<CreatorTubeData>(*DefaultCreatorTubeData());
    for (std::size_t i = 0; i < tuning.creatorTubes.size() && i < data->CreaterTubeDataInfos.size();
         ++i) {
        CreatorTubeDataInfo& info = data->CreaterTubeDataInfos[i];
        const CreatorTubeInfoData& tuned = tuning.creatorTubes[i];
        info.tubeName = tuned.tubeName;
        info.createValue = tuned.createValue;
        info.gunSprite = tuned.gunSprite;
        info.liquidColor = tuned.liquidColor;
    }
    return data;
}

SceneObject& BuildStage(SceneObject& parent, const StageData& d, const glm::vec3& local,
                        const Tuning& tuning) {
    SceneObject& root = Child(parent, "Stage", local);
    SceneObject& targets = Place(root, TargetAreaTemplate(), glm::vec3(0.0f));
    for (const StageTargetData& t : d.targets) {
        const int lbs = static_cast<int>(t.lbs);
        // A blob gets its full lbs and, as second argument, the whole number capped at 6; a jelly
        // gets the whole number uncapped. For 9 that is 9 and 6 for a blob, 9 for a jelly.
        SceneObject& target =
            Place(targets, t.blob ? BlobTemplate(t.lbs, std::min(lbs, 6)) : JellyTemplate(lbs),
                  t.position);
        SetRegion(target.GetComponentInChildren<SpawnManager>(true), t.spawn);
    }
    PouringAreaSettings settings;
    // Emptied first so that the row holds just the tubes listed in the data, in that order,
    // whatever the default settings contain.
    settings.tubes.clear();
    // The row stands just ahead of where the fire head rides while the crowd waits.
    settings.tubesOffset = glm::vec3(0.0f, 0.0f, 1.7f);
    for (int type : d.tubes)
        settings.tubes.push_back(static_cast<CreatorTubeController::TubeType>(type));
    SceneObject& pouring =
        Place(root, PouringAreaTemplate(settings), {0.0f, 0.0f, d.pouringOffset});
    // Made once per stage and shared by all its tubes, so a change to this one record set would
    // show in each of them.
    const auto tubeData = TunedTubeData(tuning);
    for (CreatorTubeController* tube :
         pouring.GetComponentsInChildren<CreatorTubeController>(true)) {
        tube->creatorTubeData = tubeData;
    }
    // Linking takes both halves, so it has to come after the targets and the pouring area have
    // been placed.
    LinkStage(targets, pouring);
    // The fluid sits over the pouring area, so it runs while the crowd closes in on the tubes.
    if (d.fluid) {
        Place(root, FluidTemplate(d.fluidTriggerDistance, d.fluidCloseDistance),
              {0.0f, 0.0f, d.pouringOffset});
    }
    return root;
}

SceneObject& BuildRunout(SceneObject& parent, const RunoutData& d, const glm::vec3& local) {
    // Only these two settings come from the layout; the others keep the defaults of
    // EndGameSettings.
    EndGameSettings settings;
    settings.spawnCount = d.roadCount;
    settings.healthMultiply = d.healthStep;
    return Place(parent, EndGameCreatorTemplate(settings), local);
}

}  // namespace

SceneObject& BuildPlacedObject(SceneObject& parent, const PlacedObject& object,
                               const Tuning& tuning) {
    const glm::vec3& at = object.placement.position;
    SceneObject* placed = nullptr;
    // get_if gives null unless the data holds that very type, so at most one branch runs. A new
    // kind of data needs a branch of its own here, because placed is dereferenced at the end.
    if (auto* d = std::get_if<UpgradeDoorData>(&object.data)) {
        // The door type is stored as a number and cast without a check, so the numbers in the data
        // have to follow the enum's values. The weapon door and the gate below depend on the same
        // rule.
        placed = &Place(parent,
                        UpgradeDoorTemplate(static_cast<DoorType1Controller::DoorType>(d->doorType),
                                            d->mainValue, d->multiplyValue),
                        at);
    } else if (auto* d = std::get_if<WeaponDoorData>(&object.data)) {
        placed =
            &Place(parent,
                   WeaponDoorTemplate(static_cast<DoorType2Controller::DoorGunType>(d->doorType),
                                      d->lockValue),
                   at);
    } else if (auto* d = std::get_if<GateData>(&object.data)) {
        placed = &Place(
            parent,
            GateTemplate(static_cast<GateType>(d->gateType),
                         static_cast<GatePropertyType>(d->property), d->level, d->multiplier),
            at);
    } else if (auto* d = std::get_if<WallData>(&object.data)) {
        placed = &Place(parent, WallTemplate(d->health), at);
    } else if (auto* d = std::get_if<SpinnerData>(&object.data)) {
        placed = &Place(parent, SpinningObstacleTemplate(), at);
        // This template takes no parameters, so direction and speed are written to the component
        // of the placed copy.
        if (auto* obstacle = placed->GetComponent<ObstacleController>()) {
            obstacle->direction = d->direction;
            obstacle->speed = d->speed;
        }
    } else if (auto* d = std::get_if<CollectablesData>(&object.data)) {
        placed = &BuildCollectables(parent, *d, at);
    } else if (auto* d = std::get_if<StageData>(&object.data)) {
        placed = &BuildStage(parent, *d, at, tuning);
    } else if (auto* d = std::get_if<RunoutData>(&object.data)) {
        placed = &BuildRunout(parent, *d, at);
    }
    // Works for any kind of object, since the mover goes on the placed root. A speed of 0 or less
    // adds no mover, and the object stays without one.
    if (object.placement.patrolSpeed > 0.0f) {
        auto& mover = placed->AddComponent<ObjectMovementController>();
        mover.canMove = true;
        mover.speed = object.placement.patrolSpeed;
    }
    return *placed;
}

namespace {

// A level with a sky of its own paints it on the scene's main camera, in place of the tint
// that changes every few levels. A scene without a main camera (a test's) keeps its look.
void PaintSky(SceneObject& root, const LevelLayout& layout) {
    if (!layout.hasSky) return;
    SceneObject* main = root.scene().FindWithTag("MainCamera");
    platform::Camera* camera = main ? main->GetComponent<platform::Camera>() : nullptr;
    if (!camera) return;
    camera->SetSkyColors(layout.skyTop, layout.skyHorizon);
    // Found by name, so this must match the name BuildSkyTint gives its veil, just as the tag
    // above must match the one set in BuildCameras. Left active, the veil would go on colouring
    // the level's own sky.
    if (SceneObject* tint = root.scene().Find("SkyTint")) tint->SetActive(false);
}

}  // namespace

platform::TemplateRef LevelLayoutTemplate(const LevelLayout& layout, const Tuning& tuning) {
    // The template may be instantiated long after this call, so it keeps copies of its own.
    // RepeatedLevelChooser relies on that: it passes a local layout that is gone once the chooser
    // returns.
    auto shared = std::make_shared<const LevelLayout>(layout);
    auto tuned = std::make_shared<const Tuning>(tuning);
    return platform::MakeTemplate("Level", [shared, tuned](SceneObject& root) {
        PaintSky(root, *shared);
        BuildTrack(root, *shared);
        SceneObject& scenery = Child(root, "Scenery", glm::vec3(0.0f));
        for (const SceneryData& s : shared->scenery) BuildScenery(scenery, s);
        // Placed objects go directly under the root, not under a group as the scenery does, so
        // their positions are relative to the level itself.
        for (const PlacedObject& o : shared->objects) BuildPlacedObject(root, o, *tuned);
    });
}

}  // namespace content
