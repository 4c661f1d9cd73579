#pragma once

#include <glm/glm.hpp>
#include <string>
#include <variant>
#include <vector>

#include "economy/upgrade_config.h"
#include "frame/game_config.h"

namespace content {

/// One upgrade item of the incremental upgrades, as tuning.json gives it.
struct IncrementalItemData {
    /// Display name and stored-key prefix.
    std::string name;
    /// Value at level 1.
    float initialValue = 0.0f;
    /// Value added per level above 1.
    float increaseValuePerLevel = 0.0f;
    /// Level at which the item is maxed.
    float maxLevel = 1.0f;
    /// Price at level 1.
    float initialPrice = 0.0f;
    /// Price added per level above 1.
    float increasePricePerLevel = 0.0f;
    /// Sprite names of the button.
    std::string backgroundImage, frontImage;
};

/// One creator tube type's record (indexed by tube type: knife, star, axe, pistol, bomb).
struct CreatorTubeInfoData {
    /// Label of the entry.
    std::string tubeName;
    /// Lbs one stickman of this type costs.
    float createValue = 1.0f;
    /// Sprite of the weapon picture.
    std::string gunSprite;
    /// Colour of the tube's liquid.
    glm::vec4 liquidColor{1.0f};
};

/// How much harder each pass through the repeat cycle makes its levels. Cycle 0 is the first
/// play of the levels; cycle c (from 1) is the c-th pass through the repeat list, counted only
/// up to `maxCycle`. With cycle c:
/// - end-road health step = round(healthStep x (1 + runoutHealthStepPerCycle x c));
/// - upgrade door step per hit = multiplyValue / (1 + upgradeDoorStepPerCycle x c);
/// - weapon door lock = lockValue x (1 + weaponDoorLockPerCycle x c);
/// - wall health = health + wallHealthPerCycle x c;
/// - from cycle `canFailFromCycle` on (0: never) every repeated level can be lost.
/// All zero (the default) repeats the layouts unchanged.
struct RepeatScaling {
    float runoutHealthStepPerCycle = 0.0f;
    float upgradeDoorStepPerCycle = 0.0f;
    float weaponDoorLockPerCycle = 0.0f;
    int wallHealthPerCycle = 0;
    int canFailFromCycle = 0;
    int maxCycle = 10;
};

/// Everything tuning.json holds.
struct Tuning {
    /// The main tuning asset, with its five stickman records.
    Reusable::Managers::GameConfig game;
    /// Prices and steps of the two-button upgrade panel.
    UpgradeConfig upgrades;
    /// The creator tubes' records, one per tube type.
    std::vector<CreatorTubeInfoData> creatorTubes;
    /// The incremental upgrade items, by index.
    std::vector<IncrementalItemData> incrementalItems;
    /// Index of the stickman-progress item.
    int progressIndex = 0;
    /// Level indices in first-play order, then the repeat cycle.
    std::vector<int> allLevels, repeatLevels;
    /// How the repeat cycle makes its levels harder.
    RepeatScaling repeatScaling;
    /// Scene names of the rotation and which of them take part.
    std::vector<std::string> sceneNames;
    std::vector<bool> sceneActiveStatus;
    /// The road number the high-score board offers as the best to beat.
    int lastHighScore = 0;
    /// Layout files, relative to the content folder, by level index.
    std::vector<std::string> layoutFiles;
};

/// Where an object stands, and whether it patrols sideways.
struct Placement {
    /// World position of the object's root.
    glm::vec3 position{0.0f};
    /// Patrol speed in world units per second; 0 keeps it still.
    float patrolSpeed = 0.0f;
};

/// An upgrade door: its bonus type (fire rate, range, damage), value and step per hit.
struct UpgradeDoorData {
    int doorType = 0;
    float mainValue = 10.0f;
    float multiplyValue = 1.0f;
};
/// A weapon door: its weapon type and lock value.
struct WeaponDoorData {
    int doorType = 0;
    float lockValue = 10.0f;
};
/// A gate: kind, caption, level and multiplier.
struct GateData {
    int gateType = 0;
    int property = 0;
    int level = 0;
    int multiplier = 1;
};
/// A wall: pushes before it falls.
struct WallData {
    int health = 3;
};
/// A spinning obstacle: spin axis (local) and degrees per second.
struct SpinnerData {
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float speed = 180.0f;
};
/// A batch of collectables along a height curve.
struct CollectablesData {
    /// Money pieces (true) or stars (false).
    bool money = true;
    /// Keys of the height curve: (time, value) pairs.
    std::vector<glm::vec2> curve;
    float spawnIntervalY = 0.1f;
    float spawnIntervalZ = 1.0f;
    float spawnCount = 5.0f;
    int seriesCount = 1;
    float seriesInterval = 2.0f;
};
/// The landing region of a target's pieces (a half ring in front of the stage's collect area).
struct SpawnRegionData {
    float radiusOuter = 3.0f;
    float radiusInner = 1.0f;
    float minX = -2.5f;
    float maxX = 2.5f;
    float yPosition = 1.25f;
};
/// One target of the collecting stage.
struct StageTargetData {
    /// Blob (true) or jelly (false).
    bool blob = true;
    /// Position relative to the stage's root.
    glm::vec3 position{0.0f};
    /// Blob: lbs held; jelly: number of pieces.
    float lbs = 10.0f;
    /// Where its pieces land.
    SpawnRegionData spawn;
};
/// The collecting stage: its targets and its creator tubes (by tube type) in row order.
struct StageData {
    std::vector<StageTargetData> targets;
    std::vector<int> tubes;
    /// Distance from the stage root to the enter switch, and from there to the pouring area.
    float pouringOffset = 14.0f;
    /// Whether the stage has a particle fluid, run by its opening controller.
    bool fluid = false;
    /// Distances ahead of the crowd at which the fluid switches on, and off for good.
    float fluidTriggerDistance = 20.0f;
    float fluidCloseDistance = 5.0f;
};
/// The run-out: number of end roads and the health step between them.
struct RunoutData {
    int roadCount = 25;
    int healthStep = 2;
};

/// One placed template with its own parameters.
struct PlacedObject {
    /// The template's name as the layout file spells it.
    std::string templateName;
    Placement placement;
    std::variant<UpgradeDoorData, WeaponDoorData, GateData, WallData, SpinnerData, CollectablesData,
                 StageData, RunoutData>
        data;
};

/// A piece of scenery beside the track.
struct SceneryData {
    /// "tree", "rock" or "band".
    std::string kind;
    glm::vec3 position{0.0f};
    /// Whether it turns slowly about its vertical axis.
    bool spin = false;
    /// A band's stripes scroll at this many texture lengths per second (0: a plain band).
    float scroll = 0.0f;
};

/// One level layout file.
struct LevelLayout {
    /// The file it came from, relative to the content folder.
    std::string file;
    /// A designer's name for the level.
    std::string name;
    /// Length of the track before the run-out, and its half width.
    float trackLength = 100.0f;
    float trackHalfWidth = 2.5f;
    /// Colour of the track.
    glm::vec4 trackColor{0.55f, 0.6f, 0.7f, 1.0f};
    /// Whether the level paints its own sky, and the sky's colours at the top and the horizon.
    bool hasSky = false;
    glm::vec4 skyTop{0.36f, 0.66f, 0.96f, 1.0f};
    glm::vec4 skyHorizon{0.82f, 0.93f, 1.0f, 1.0f};
    /// The level can be lost: obstacles take the last stickman too, and an empty crowd before
    /// the run-out fails the level.
    bool canFail = false;
    /// Placed templates in file order.
    std::vector<PlacedObject> objects;
    /// Scenery beside the track.
    std::vector<SceneryData> scenery;
};

/// All content of the game: tuning and the layouts by level index.
struct GameContent {
    /// The content folder it was read from.
    std::string folder;
    Tuning tuning;
    std::vector<LevelLayout> layouts;
};

}  // namespace content
