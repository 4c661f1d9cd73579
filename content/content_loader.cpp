/*
 * Reads the tuning file and the level layouts it names from JSON into one GameContent, or yields
 * nothing when the load recorded a problem. LoadContent drives it: ReadTuning fills the tuning,
 * then ReadLayout runs on each layout file in listed order, so a file's place in that list is its
 * level index. The small readers each fill one struct through an ObjectReader, which carries the
 * file name, JSON path and shared error list down to nested objects. Reading goes on past a bad
 * value, so one load can report many problems. CheckLayout and CheckLevelIndices then apply the
 * rules that span several objects or files.
 */
#include "content/content_loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "content/json_reader.h"

namespace content {

namespace {

using nlohmann::json;

// Enum turns a name into its position in such a list, and the content structs store that position:
// "Damage" becomes door type 2. Reordering a list therefore changes what the stored numbers mean.
const std::vector<std::string> kDoorTypes{"FireRate", "FireRange", "Damage"};
// The order matches the first four tube types, so a weapon has the same index in both lists. A
// weapon door cannot name the fifth type.
const std::vector<std::string> kGunTypes{"Knife", "Star", "Axe", "Pistol"};
// The size of this list is also the number of records required in StickmenData and
// CreaterTubeDataInfos. Their messages spell out 5, so they have to change together with it.
const std::vector<std::string> kTubeTypes{"Knife", "Star", "Axe", "Pistol", "Bomba"};
const std::vector<std::string> kGateTypes{"WealthShooterGate", "NonWealthShooterGate"};
const std::vector<std::string> kGateProperties{"FireRate", "FireRange"};
const std::vector<std::string> kSceneryKinds{"tree", "rock", "band"};
// The lower bound is 0 itself. Fields that need a floor above zero pass their own range instead,
// as StageActionTime does with 0.01.
constexpr Range kPositive{0.0, 1e6};
// Limits of one level: far above what a designer places, far below what would exhaust a phone.
constexpr std::size_t kMaxLevelObjects = 500;
// The next three limits apply within one object: a stage's targets, a stage's creator tubes and
// the keys of one collectables curve.
constexpr std::size_t kMaxStageTargets = 64;
constexpr std::size_t kMaxCreatorTubes = 8;
constexpr std::size_t kMaxCurveKeys = 64;
constexpr Range kAny{-1e6, 1e6};

// Calls `fn(reader)` for every object of an array field.
template <class Fn>
void ForEachObject(ObjectReader& parent, const json* array, std::string_view key, Fn&& fn) {
    // A null array means there is nothing to visit, so callers can pass a lookup result straight
    // in, or null the pointer themselves to skip a list they have rejected.
    if (!array) return;
    for (std::size_t i = 0; i < array->size(); ++i) {
        // The element's reader gets its own indexed path and the parent's error list, so a problem
        // deep inside a list is still reported with its full position.
        ObjectReader item((*array)[i], parent.PathOf(key, i), parent.file(), parent.errors());
        if (item.valid()) fn(item, i);
    }
}

Reusable::Managers::StickmanData ReadStickman(ObjectReader& r) {
    Reusable::Managers::StickmanData d;
    d.Header = r.String("Header");
    d.AttakSpeed = r.Number("AttakSpeed", {0.01, 100.0});
    d.Power = r.Number("Power", {0.0, 1e6});
    d.IsProjectileThrower = r.Bool("IsProjectileThrower");
    return d;
}

void ReadGameConfig(ObjectReader& r, Reusable::Managers::GameConfig& c) {
    c.playerMovementSpeed = r.Number("playerMovementSpeed", {0.1, 100.0});
    c.playerSensitivity = r.Number("playerSensitivity", kPositive);
    // Calls with a value between the key and the range give a fallback for an absent field; calls
    // without one have none to offer.
    c.playerBack = r.Number("playerBack", 0.0f, kAny);
    c.backMoveTime = r.Number("backMoveTime", kPositive);
    c.endGameSpeedMultiply = r.Number("endGameSpeedMultiply", kPositive);
    c.StickmanMoveFirePipeTime = r.Number("StickmanMoveFirePipeTime", {0.01, 60.0});
    c.StageMovementSpeedMultiply = r.Number("StageMovementSpeedMultiply", 0.0f, kPositive);
    c.StageDragSensMultiply = r.Number("StageDragSensMultiply", kPositive);
    c.StageActionTime = r.Number("StageActionTime", {0.01, 60.0});
    c.PlayerEnterStage2FireDelay = r.Number("PlayerEnterStage2FireDelay", {0.0, 60.0});
    c.StageActionDelayTime = r.Number("StageActionDelayTime", {0.0, 60.0});
    c.projectileLife = r.Number("projectileLife", {0.1, 1000.0});
    c.projectileSpeed = r.Number("projectileSpeed", {0.1, 1000.0});
    c.endGamaMoneyValue = r.Number("endGamaMoneyValue", kPositive);
    const json* records = r.Array("StickmenData");
    // The records are looked up by type, so a list of the wrong length cannot be matched to the
    // types. It is rejected as a whole, and StickmenData stays empty instead of partly filled.
    if (records && records->size() != kTubeTypes.size()) {
        r.Fail("StickmenData", "expected 5 records (knife, star, axe, pistol, bomb)");
        records = nullptr;
    }
    ForEachObject(r, records, "StickmenData", [&](ObjectReader& item, std::size_t) {
        c.StickmenData.push_back(ReadStickman(item));
    });
}

// Both maximum levels start at 1, since level 1 is where an item begins; prices and steps may be
// 0.
void ReadUpgradeConfig(ObjectReader& r, UpgradeConfig& u) {
    u.addMemberUpgradeInitialPrice = r.Int("addMemberUpgradeInitialPrice", kPositive);
    u.addMemberUpgradePriceIncrease = r.Int("addMemberUpgradePriceIncrease", kPositive);
    u.addMemberUpgradeIncreaseValue = r.Number("addMemberUpgradeIncreaseValue", kPositive);
    u.addMemberUpgradeMaxLevel = r.Int("addMemberUpgradeMaxLevel", {1.0, 1e6});
    u.incomeUpgradeInitialPrice = r.Int("incomeUpgradeInitialPrice", kPositive);
    u.incomeUpgradePriceIncrease = r.Int("incomeUpgradePriceIncrease", kPositive);
    u.incomeIncrease = r.Number("incomeIncrease", kPositive);
    u.incomeUpgradeMaxLevel = r.Int("incomeUpgradeMaxLevel", {1.0, 1e6});
}

void ReadCreatorTubes(ObjectReader& r, std::vector<CreatorTubeInfoData>& out) {
    const json* infos = r.Array("CreaterTubeDataInfos");
    // As with the stickman records, position is the tube type, so a list of any other length is
    // reported once and none of its entries are read.
    if (infos && infos->size() != kTubeTypes.size()) {
        r.Fail("CreaterTubeDataInfos", "expected 5 entries (knife, star, axe, pistol, bomb)");
        infos = nullptr;
    }
    ForEachObject(r, infos, "CreaterTubeDataInfos", [&](ObjectReader& item, std::size_t) {
        CreatorTubeInfoData d;
        d.tubeName = item.String("tubeName");
        d.createValue = item.Number("createValue", {0.1, 1e6});
        d.gunSprite = item.String("gunSprite");
        // The fallback is the struct's own default, opaque white, so an entry may leave the colour
        // out.
        d.liquidColor = item.Color("liquidColor", d.liquidColor);
        out.push_back(d);
    });
}

void ReadIncremental(ObjectReader& r, Tuning& t) {
    const json* items = r.Array("incrementalList", 3);
    ForEachObject(r, items, "incrementalList", [&](ObjectReader& item, std::size_t) {
        IncrementalItemData d;
        d.name = item.String("_name");
        // The name doubles as the prefix of the item's stored keys, so an empty one is reported
        // even though it is a valid string.
        if (d.name.empty()) item.Fail("_name", "an item needs a name (its stored key)");
        d.initialValue = item.Number("InitialValue", kAny);
        d.increaseValuePerLevel = item.Number("_increaseValuePerLevel", kAny);
        d.maxLevel = item.Number("_maxLevel", {1.0, 1e6});
        d.initialPrice = item.Number("_initialPrice", kPositive);
        d.increasePricePerLevel = item.Number("_increasePricePerLevel", kPositive);
        d.backgroundImage = item.String("BackGroundImage", "");
        d.frontImage = item.String("FrontImage", "");
        t.incrementalItems.push_back(d);
    });
    // The index has to point into the list just read: with 4 items the range is 0 to 3. Without a
    // list the count is taken as 1, which keeps the range at 0 to 0 instead of ending below its
    // start.
    const int count = items ? static_cast<int>(items->size()) : 1;
    t.progressIndex = r.Int("progressIndex", {0.0, static_cast<double>(count - 1)});
}

// Entries are objects holding a levelIndex, kept in file order with duplicates. The upper bound is
// only a coarse one, because the number of layouts is not known yet; CheckLevelIndices compares
// the values with the real count later.
std::vector<int> ReadLevelList(ObjectReader& r, std::string_view key) {
    std::vector<int> out;
    ForEachObject(r, r.Array(key, 1), key, [&](ObjectReader& item, std::size_t) {
        out.push_back(item.Int("levelIndex", {0.0, 1e6}));
    });
    return out;
}

// Every step is optional (0 keeps that part of the repeated levels as it is); a cap keeps a
// long save from growing the numbers without end.
void ReadRepeatScaling(ObjectReader& r, RepeatScaling& s) {
    s.runoutHealthStepPerCycle = r.Number("runoutHealthStepPerCycle", 0.0f, {0.0, 10.0});
    s.upgradeDoorStepPerCycle = r.Number("upgradeDoorStepPerCycle", 0.0f, {0.0, 10.0});
    s.weaponDoorLockPerCycle = r.Number("weaponDoorLockPerCycle", 0.0f, {0.0, 10.0});
    s.wallHealthPerCycle = r.Int("wallHealthPerCycle", 0, {0.0, 100.0});
    s.canFailFromCycle = r.Int("canFailFromCycle", 0, {0.0, 1000.0});
    // The fallback is the struct's own cap of 10. The range starts at 1, so the first repeat cycle
    // can always take effect.
    s.maxCycle = r.Int("maxCycle", s.maxCycle, {1.0, 1000.0});
}

void ReadScenes(ObjectReader& r, Tuning& t) {
    const json* names = r.Array("sceneNames", 1);
    const json* status = r.Array("sceneActiveStatus", 1);
    // The two lists describe the same scenes position by position, so neither is read unless both
    // are there.
    if (!names || !status) return;
    for (std::size_t i = 0; i < names->size(); ++i) {
        // The type is tested before get, which throws on a mismatch; a bad entry becomes a
        // recorded problem and the loop goes on.
        if ((*names)[i].is_string()) {
            t.sceneNames.push_back((*names)[i].get<std::string>());
        } else {
            r.errors().Add(r.file(), r.PathOf("sceneNames", i), "expected a string");
        }
    }
    for (std::size_t i = 0; i < status->size(); ++i) {
        if ((*status)[i].is_boolean()) {
            t.sceneActiveStatus.push_back((*status)[i].get<bool>());
        } else {
            r.errors().Add(r.file(), r.PathOf("sceneActiveStatus", i), "expected true or false");
        }
    }
    // The sizes of the JSON arrays are compared, not those of the filled vectors, so an entry
    // skipped above for its type does not also show up as a length mismatch. Two names with
    // [false, false] pass this test and fail the next one, as the rotation would have no scene to
    // play.
    if (status->size() != names->size()) {
        r.Fail("sceneActiveStatus", "expected one entry per scene name");
    } else if (std::none_of(t.sceneActiveStatus.begin(), t.sceneActiveStatus.end(),
                            [](bool b) { return b; })) {
        r.Fail("sceneActiveStatus", "no scene takes part in the rotation");
    }
}

// File order matters here: LoadContent appends one layout per name, so the first file becomes
// level index 0.
void ReadLayoutFiles(ObjectReader& r, Tuning& t) {
    const json* files = r.Array("levels", 1);
    if (!files) return;
    for (std::size_t i = 0; i < files->size(); ++i) {
        if ((*files)[i].is_string()) {
            t.layoutFiles.push_back((*files)[i].get<std::string>());
        } else {
            r.errors().Add(r.file(), r.PathOf("levels", i), "expected a file name");
        }
    }
}

}  // namespace

// The folder is fixed at build time when RUNNER_CONTENT_DIR is defined. Otherwise the path is
// relative, and the result depends on the directory the program is started from.
std::string DefaultContentFolder() {
#ifdef RUNNER_CONTENT_DIR
    return std::string(RUNNER_CONTENT_DIR) + "/data";
#else
    return "content/data";
#endif
}

// Each section gets its own reader, built with the section's path so that messages point into the
// whole document. A section that cannot be opened leaves its part of the result at the defaults,
// and the rest is still read. The result is therefore only usable once the error list has been
// looked at, as LoadContent does.
Tuning ReadTuning(const json& doc, const std::string& file, ContentErrors& errors) {
    Tuning t;
    ObjectReader root(doc, "", file, errors);
    if (!root.valid()) return t;
    if (const json* node = root.Object("GameConfig")) {
        ObjectReader r(*node, root.PathOf("GameConfig"), file, errors);
        ReadGameConfig(r, t.game);
    }
    if (const json* node = root.Object("UpgradeConfig")) {
        ObjectReader r(*node, root.PathOf("UpgradeConfig"), file, errors);
        ReadUpgradeConfig(r, t.upgrades);
    }
    if (const json* node = root.Object("CreatorTubeData")) {
        ObjectReader r(*node, root.PathOf("CreatorTubeData"), file, errors);
        ReadCreatorTubes(r, t.creatorTubes);
    }
    if (const json* node = root.Object("IncrementalManager")) {
        ObjectReader r(*node, root.PathOf("IncrementalManager"), file, errors);
        ReadIncremental(r, t);
    }
    if (const json* node = root.Object("LevelManager")) {
        ObjectReader r(*node, root.PathOf("LevelManager"), file, errors);
        t.allLevels = ReadLevelList(r, "allLevels");
        t.repeatLevels = ReadLevelList(r, "repeatLevels");
    }
    // The only optional section: without it all steps stay 0 and repeated levels keep their
    // layouts unchanged.
    if (const json* node = root.OptionalObject("RepeatScaling")) {
        ObjectReader r(*node, root.PathOf("RepeatScaling"), file, errors);
        ReadRepeatScaling(r, t.repeatScaling);
    }
    if (const json* node = root.Object("LevelLoader")) {
        ObjectReader r(*node, root.PathOf("LevelLoader"), file, errors);
        ReadScenes(r, t);
    }
    if (const json* node = root.Object("HighScoreManager")) {
        ObjectReader r(*node, root.PathOf("HighScoreManager"), file, errors);
        t.lastHighScore = r.Int("lastHighScore", {0.0, 1000.0});
    }
    // The layout list sits at the top level of the document, so it is read through the root
    // reader.
    ReadLayoutFiles(root, t);
    return t;
}

namespace {

UpgradeDoorData ReadUpgradeDoor(ObjectReader& r) {
    UpgradeDoorData d;
    d.doorType = r.Enum("doorType", kDoorTypes);
    // Negative values are allowed, so a door can start out as a penalty.
    d.mainValue = r.Number("mainValue", {-1000.0, 1000.0});
    d.multiplyValue = r.Number("multiplyValue", 1.0f, {0.0, 100.0});
    return d;
}

WeaponDoorData ReadWeaponDoor(ObjectReader& r) {
    WeaponDoorData d;
    d.doorType = r.Enum("doorType", kGunTypes);
    d.lockValue = r.Number("lockValue", {0.0, 1e5});
    return d;
}

GateData ReadGate(ObjectReader& r) {
    GateData d;
    d.gateType = r.Enum("gateType", kGateTypes);
    d.property = r.Enum("property", kGateProperties);
    // Level and multiplier both accept negative numbers, and the multiplier falls back to 1.
    d.level = r.Int("level", {-1000.0, 1000.0});
    d.multiplier = r.Int("multiplier", 1, {-1000.0, 1000.0});
    return d;
}

CollectablesData ReadCollectables(ObjectReader& r) {
    CollectablesData d;
    // The order of the two names matters: "money" is at position 1, which makes the flag true, and
    // "star" at 0 makes it false.
    d.money = r.Enum("item", {"star", "money"}) == 1;
    if (const json* keys = r.Array("curve", 1, kMaxCurveKeys)) {
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const json& k = (*keys)[i];
            // Keys are bare arrays, so they are checked by hand. Shape and size come first because
            // the later tests index the pair, and the magnitude limit stands in for the range that
            // Number would apply. [0.5, 2] becomes the key (0.5, 2); [0.5] is reported.
            if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number() &&
                std::fabs(k[0].get<double>()) <= 1e6 && std::fabs(k[1].get<double>()) <= 1e6) {
                d.curve.emplace_back(k[0].get<float>(), k[1].get<float>());
            } else {
                r.errors().Add(r.file(), r.PathOf("curve", i), "expected a key: [time, height]");
            }
        }
    }
    d.spawnIntervalY = r.Number("spawnIntervalY", {1e-4, 1e4});
    d.spawnIntervalZ = r.Number("spawnIntervalZ", {0.0, 100.0});
    d.spawnCount = r.Number("spawnCount", {1.0, 200.0});
    d.seriesCount = r.Int("seriesCount", 1, {1.0, 20.0});
    d.seriesInterval = r.Number("seriesInterval", 2.0f, {0.0, 100.0});
    return d;
}

// A half ring in front of the centre, cut by world x limits: empty when the radii are the
// wrong way round or when the x limits miss the ring's width.
bool RegionHasPoint(const SpawnRegionData& s, float centreX) {
    // Equal radii and equal limits pass, since a ring or strip without width still holds a point.
    if (s.radiusInner < 0.0f || s.radiusInner > s.radiusOuter || s.minX > s.maxX) return false;
    // The ring's span across is intersected with the x limits. With an outer radius of 3 and
    // limits -2.5 to 2.5, a centre at 5 leaves 2 to 2.5, while a centre at 6 would need 3 to 2.5
    // and is refused.
    return std::max(s.minX, centreX - s.radiusOuter) <= std::min(s.maxX, centreX + s.radiusOuter);
}

// The target's position is relative to the stage but its landing limits are world x values, so the
// stage's own x is needed to compare them.
StageTargetData ReadTarget(ObjectReader& r, float stageX) {
    StageTargetData t;
    t.blob = r.Enum("kind", {"jelly", "blob"}) == 1;
    t.position = r.Vec3("position");
    // One field serves both kinds: "pieces": 12 on a jelly is stored as 12.0 in lbs, and the blob
    // flag tells which meaning applies.
    t.lbs = t.blob ? r.Number("lbs", {1.0, 500.0}) : static_cast<float>(r.Int("pieces", {1, 60}));
    if (const json* node = r.OptionalObject("spawn")) {
        ObjectReader s(*node, r.PathOf("spawn"), r.file(), r.errors());
        t.spawn.radiusOuter = s.Number("radiusOuter", {0.0, 100.0});
        t.spawn.radiusInner = s.Number("radiusInner", {0.0, 100.0});
        t.spawn.minX = s.Number("minX", kAny);
        t.spawn.maxX = s.Number("maxX", kAny);
        t.spawn.yPosition = s.Number("yPosition", 1.25f, kAny);
    }
    // This stands outside the block above because the default region can fail too, when the target
    // is placed too far to the side.
    if (!RegionHasPoint(t.spawn, stageX + t.position.x)) {
        r.Fail("spawn", "the spawn region allows no landing point");
    }
    return t;
}

StageData ReadStage(ObjectReader& r, float stageX) {
    StageData d;
    ForEachObject(
        r, r.Array("targets", 1, kMaxStageTargets), "targets",
        [&](ObjectReader& item, std::size_t) { d.targets.push_back(ReadTarget(item, stageX)); });
    if (const json* tubes = r.Array("tubes", 1, kMaxCreatorTubes)) {
        for (std::size_t i = 0; i < tubes->size(); ++i) {
            const json& t = (*tubes)[i];
            // The string test guards get, which throws on other types. Anything that is not a
            // known name ends up at end(), so one branch reports both cases.
            auto it = t.is_string()
                          ? std::find(kTubeTypes.begin(), kTubeTypes.end(), t.get<std::string>())
                          : kTubeTypes.end();
            if (it == kTubeTypes.end()) {
                r.errors().Add(r.file(), r.PathOf("tubes", i),
                               "expected a tube type (Knife, Star, Axe, Pistol, Bomba)");
            } else {
                // Row order and repeated types are kept; "Axe" is stored as 2.
                d.tubes.push_back(static_cast<int>(it - kTubeTypes.begin()));
            }
        }
    }
    d.pouringOffset = r.Number("pouringOffset", d.pouringOffset, {4.0, 100.0});
    if (const json* node = r.OptionalObject("fluid")) {
        ObjectReader f(*node, r.PathOf("fluid"), r.file(), r.errors());
        // The presence of the object is what turns the fluid on; there is no separate flag in the
        // file. Neither distance has a fallback once it is there.
        d.fluid = true;
        d.fluidTriggerDistance = f.Number("triggerDistance", {0.1, 200.0});
        d.fluidCloseDistance = f.Number("closeDistance", {0.0, 200.0});
        // The fluid switches on once and off for good; off before on would never show it.
        if (d.fluidCloseDistance >= d.fluidTriggerDistance)
            f.Fail("closeDistance", "must be smaller than triggerDistance");
    }
    return d;
}

RunoutData ReadRunout(ObjectReader& r) {
    RunoutData d;
    // A run-out without roads could never end the level.
    d.roadCount = r.Int("roadCount", {1.0, 200.0});
    // A step of 0 is allowed and gives all end roads the same health.
    d.healthStep = r.Int("healthStep", {0.0, 1000.0});
    return d;
}

// Reads the fields common to all templates first, then the ones that belong to the named template.
// The position has to be read before the switch, because a stage's targets are checked against its
// x.
void ReadPlaced(ObjectReader& r, PlacedObject& o) {
    static const std::vector<std::string> kTemplates{
        "upgradeDoor", "weaponDoor", "gate", "wall", "spinner", "collectables", "stage", "runout"};
    o.templateName = r.String("template");
    o.placement.position = r.Vec3("position");
    o.placement.patrolSpeed = r.Number("patrolSpeed", 0.0f, {0.0, 50.0});
    const auto it = std::find(kTemplates.begin(), kTemplates.end(), o.templateName);
    // The case numbers are positions in kTemplates, so the list and the cases must be changed
    // together. An unknown name gives the list's size, 8, which lands in the default case.
    switch (it - kTemplates.begin()) {
        case 0:
            o.data = ReadUpgradeDoor(r);
            break;
        case 1:
            o.data = ReadWeaponDoor(r);
            break;
        case 2:
            o.data = ReadGate(r);
            break;
        case 3:
            o.data = WallData{r.Int("health", {1.0, 1000.0})};
            break;
        case 4:
            // The sign of the speed sets the turning direction, and 3600 degrees per second is ten
            // turns a second.
            o.data = SpinnerData{r.Vec3("direction", {0.0f, 1.0f, 0.0f}),
                                 r.Number("speed", {-3600.0, 3600.0})};
            break;
        case 5:
            o.data = ReadCollectables(r);
            break;
        case 6:
            o.data = ReadStage(r, o.placement.position.x);
            break;
        case 7:
            o.data = ReadRunout(r);
            break;
        default:
            // An empty name gets no message here, as there is no template to call unknown. The
            // data keeps the variant's first alternative, a default upgrade door.
            if (!o.templateName.empty())
                r.Fail("template", "unknown template \"" + o.templateName + "\"");
            // Without a known template there is no set of fields to hold the remaining keys
            // against.
            r.IgnoreRest();
    }
}

}  // namespace

// Checks values one object at a time; the rules between objects are left to CheckLayout, which
// LoadContent calls on the result.
LevelLayout ReadLayout(const json& doc, const std::string& file, ContentErrors& errors) {
    LevelLayout layout;
    layout.file = file;
    ObjectReader root(doc, "", file, errors);
    if (!root.valid()) return layout;
    layout.name = root.String("name");
    layout.canFail = root.Bool("canFail", false);
    if (const json* node = root.Object("track")) {
        ObjectReader t(*node, root.PathOf("track"), file, errors);
        layout.trackLength = t.Number("length", {10.0, 2000.0});
        layout.trackHalfWidth = t.Number("halfWidth", layout.trackHalfWidth, {1.0, 20.0});
        layout.trackColor = t.Color("color", layout.trackColor);
    }
    if (const json* node = root.OptionalObject("sky")) {
        ObjectReader sky(*node, root.PathOf("sky"), file, errors);
        // Naming a sky at all makes the level paint its own, even if both colours are left at
        // their defaults.
        layout.hasSky = true;
        layout.skyTop = sky.Color("top", layout.skyTop);
        layout.skyHorizon = sky.Color("horizon", layout.skyHorizon);
    }
    ForEachObject(root, root.Array("objects", 1, kMaxLevelObjects), "objects",
                  [&](ObjectReader& item, std::size_t) {
                      PlacedObject o;
                      ReadPlaced(item, o);
                      layout.objects.push_back(std::move(o));
                  });
    ForEachObject(root, root.OptionalArray("scenery", kMaxLevelObjects), "scenery",
                  [&](ObjectReader& item, std::size_t) {
                      SceneryData s;
                      s.kind = kSceneryKinds[item.Enum("kind", kSceneryKinds)];
                      s.position = item.Vec3("position");
                      s.spin = item.Bool("spin", false);
                      s.scroll = item.Number("scroll", 0.0f, {-20.0, 20.0});
                      // An explicit 0 is accepted on any kind, because it means the same as
                      // leaving the field out.
                      if (s.scroll != 0.0f && s.kind != "band") {
                          item.Fail("scroll", "only a band scrolls");
                      }
                      layout.scenery.push_back(s);
                  });
    return layout;
}

namespace {

// Rules across a layout's objects: one run-out, last along the track, at most one stage.
void CheckLayout(const LevelLayout& layout, ContentErrors& errors) {
    int runouts = 0, stages = 0;
    // The starting value lies far below any track position, so a layout holding nothing but a
    // run-out passes the order check.
    float runoutZ = 0.0f, lastZ = -1e9f;
    for (const PlacedObject& o : layout.objects) {
        if (std::holds_alternative<RunoutData>(o.data)) {
            ++runouts;
            runoutZ = o.placement.position.z;
        } else {
            lastZ = std::max(lastZ, o.placement.position.z);
        }
        if (std::holds_alternative<StageData>(o.data)) ++stages;
    }
    for (std::size_t i = 0; i < layout.objects.size(); ++i) {
        const glm::vec3 p = layout.objects[i].placement.position;
        // The edges count as inside: on a track 100 long with half width 2.5, an object at x -2.5,
        // z 100 passes and one at x 2.6 does not. The run-out is held to the same limits.
        if (p.z < 0.0f || p.z > layout.trackLength || std::fabs(p.x) > layout.trackHalfWidth) {
            errors.Add(layout.file, "/objects/" + std::to_string(i) + "/position",
                       "outside the track (0 to " + std::to_string(int(layout.trackLength)) +
                           " along it, within its half width across)");
        }
    }
    if (runouts != 1) errors.Add(layout.file, "/objects", "expected exactly one runout");
    if (stages > 1) errors.Add(layout.file, "/objects", "at most one stage fits a level");
    // The order is only judged when there is a single run-out, since with several runoutZ holds
    // just the last one found. A tie is refused as well: an object at z 80 and a run-out at z 80
    // are reported.
    if (runouts == 1 && lastZ >= runoutZ) {
        errors.Add(layout.file, "/objects", "the runout must come after every other object");
    }
}

// Needs the final number of layouts, so it runs after they have all been read. With 10 layouts,
// index 9 passes and index 10 is reported with its place in the list.
void CheckLevelIndices(const Tuning& t, std::size_t layouts, ContentErrors& errors) {
    const auto check = [&](const std::vector<int>& list, const char* name) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] >= 0 && static_cast<std::size_t>(list[i]) < layouts) continue;
            errors.Add(
                kTuningFile,
                std::string("/LevelManager/") + name + "/" + std::to_string(i) + "/levelIndex",
                "level index " + std::to_string(list[i]) + " is outside the " +
                    std::to_string(layouts) + " layouts");
        }
    };
    check(t.allLevels, "allLevels");
    check(t.repeatLevels, "repeatLevels");
}

}  // namespace

std::optional<GameContent> LoadContent(const std::string& folder, ContentErrors& errors) {
    // The caller's list may already hold problems from elsewhere, so success is judged by whether
    // this load added to it.
    const std::size_t before = errors.size();
    GameContent content;
    content.folder = folder;
    const std::filesystem::path root(folder);
    auto doc = ParseJsonFile((root / kTuningFile).string(), kTuningFile, errors);
    // Without the tuning document no layout names are known, so there is nothing further to read.
    if (!doc) return std::nullopt;
    content.tuning = ReadTuning(*doc, kTuningFile, errors);
    for (const std::string& file : content.tuning.layoutFiles) {
        auto layoutDoc = ParseJsonFile((root / file).string(), file, errors);
        // An unreadable file still takes up a place as an empty layout, which keeps later layouts
        // at their own level index and the count right for CheckLevelIndices.
        content.layouts.push_back(layoutDoc ? ReadLayout(*layoutDoc, file, errors) : LevelLayout{});
        if (layoutDoc) CheckLayout(content.layouts.back(), errors);
    }
    CheckLevelIndices(content.tuning, content.layouts.size(), errors);
    // A single new problem discards everything, so callers never receive partly read content; the
    // list tells them why.
    if (errors.size() != before) return std::nullopt;
    return content;
}

}  // namespace content
