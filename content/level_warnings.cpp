// Checks of what a level lets a crowd do, from the loaded layouts and the templates' sizes.
#include "content/level_warnings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "content/templates/run_templates.h"
#include "content/templates/stage_templates.h"
#include "shooting/wall_obstacle.h"

namespace content {

namespace {

// A stickman's trigger radius and the half widths of the fire head's and a tube's triggers.
constexpr float kStickmanRadius = 0.2f;
constexpr float kFireHeadHalfWidth = 0.4f;
constexpr float kTubeHalfWidth = 0.5f;
// Doors closer than this along the track stand side by side.
constexpr float kPairDistance = 1.0f;

// Joins an object's index and a field into the path a warning carries: index 3 and "health" give
// "/objects/3/health". CheckStage passes "tubes/" and appends the tube's own index after it.
std::string ObjectPath(std::size_t index, const char* field) {
    return "/objects/" + std::to_string(index) + "/" + field;
}

void CheckWall(const LevelLayout& layout, std::size_t i, const WallData& wall, const Tuning& tuning,
               ContentErrors& out) {
    // The floor of 0.01 keeps the division below finite when the tuned speed is zero or negative.
    const float speed = std::max(tuning.game.playerMovementSpeed, 0.01f);
    // One push costs its own time plus the run back over the distance it throws the crowd: at
    // speed 5, 3 units add 0.6 s. Each point of health counts as one push.
    const float perPush =
        Obstacles::WallObstacle::kPushSeconds + Obstacles::WallObstacle::kPushBack / speed;
    const float seconds = static_cast<float>(wall.health) * perPush;
    if (seconds <= kWallWarnSeconds) return;
    out.Add(
        layout.file, ObjectPath(i, "health"),
        fmt::format("no crowd breaks this wall in a level's time: {} pushes take about {:.0f} s "
                    "(more than {:.0f})",
                    wall.health, seconds, kWallWarnSeconds));
}

void CheckStage(const LevelLayout& layout, std::size_t i, const PlacedObject& o,
                const StageData& stage, ContentErrors& out) {
    // The limits and the tube spacing come from default-constructed settings, so this check
    // follows the defaults of those structs and not the tuning.
    const auto limits = CrowdRigSettings{}.stageLimits;
    const float spacing = PouringAreaSettings{}.tubeSpacing;
    // The head still overlaps a tube while their centres are within 0.4 + 0.5 = 0.9, so the
    // leader's limits are widened by that much on both sides.
    const float reach = kFireHeadHalfWidth + kTubeHalfWidth;
    // The row is centred on the stage: three tubes at spacing s stand at -s, 0 and +s from it. The
    // max keeps the unsigned subtraction from wrapping when the stage has no tubes.
    const float first =
        -0.5f * spacing * static_cast<float>(std::max<std::size_t>(stage.tubes.size(), 1) - 1);
    for (std::size_t t = 0; t < stage.tubes.size(); ++t) {
        const float x = o.placement.position.x + first + spacing * static_cast<float>(t);
        if (x >= limits[0] - reach && x <= limits[1] + reach) continue;
        out.Add(layout.file, ObjectPath(i, "tubes/") + std::to_string(t),
                fmt::format("the fire head cannot reach this tube: it stands at x {:.2f}, the "
                            "leader reaches {:.1f} to {:.1f} in the stage",
                            x, limits[0], limits[1]));
    }
}

// Stickmen a stage can make: its lbs poured into its cheapest tube.
int StageCrowd(const StageData& stage, const Tuning& tuning) {
    float lbs = 0.0f;
    // A target that is not a blob has its lbs multiplied by the first incremental item's starting
    // value, or by 1 when there are no items; a blob's lbs count as they are.
    const float pieceLbs =
        tuning.incrementalItems.empty() ? 1.0f : tuning.incrementalItems.front().initialValue;
    for (const StageTargetData& t : stage.targets) lbs += t.blob ? t.lbs : t.lbs * pieceLbs;
    // Zero means no usable tube yet. Types outside the tuning's list and costs of zero or less are
    // passed over, which also keeps the division below valid.
    float cheapest = 0.0f;
    for (int type : stage.tubes) {
        if (type < 0 || type >= static_cast<int>(tuning.creatorTubes.size())) continue;
        const float cost = tuning.creatorTubes[static_cast<std::size_t>(type)].createValue;
        if (cost > 0.0f && (cheapest == 0.0f || cost < cheapest)) cheapest = cost;
    }
    // Only whole stickmen count: 25 lbs at a cheapest cost of 10 make 2. A stage without a usable
    // tube makes none.
    return cheapest > 0.0f ? static_cast<int>(std::floor(lbs / cheapest)) : 0;
}

// Half the width of a crowd of `members` in its formation, to the edge of its stickmen.
float CrowdHalfWidth(int members) {
    // The member count is clamped to the formation's slots, so a crowd larger than slotCount is
    // measured as a full formation and gets no wider.
    const CrowdRigSettings rig;
    const auto slots =
        FormationSlotPositions(std::clamp(members, 1, rig.slotCount), rig.slotSpacing);
    float half = 0.0f;
    for (const glm::vec3& p : slots) half = std::max(half, std::fabs(p.x));
    return half + kStickmanRadius;
}

// Doors that patrol sideways are a timing choice rather than a fixed pair; they are left out.
bool IsDoor(const PlacedObject& o) {
    return o.placement.patrolSpeed == 0.0f && (std::holds_alternative<UpgradeDoorData>(o.data) ||
                                               std::holds_alternative<WeaponDoorData>(o.data));
}

// A door is touched when the crowd's span and the door's overlap.
bool Touches(float doorX, float crowdHalf) {
    // The crowd is taken to be centred on x 0. With a half width of 0.2, a door 2.2 wide is
    // touched while its centre is less than 1.3 from the middle.
    return std::fabs(doorX) < 0.5f * kDoorWidth + crowdHalf;
}

void CheckDoorPairs(const LevelLayout& layout, const Tuning& tuning, ContentErrors& out) {
    // The stage is looked up before any door, since objects may be listed in any order. Without a
    // stage, the huge z leaves ordinary doors before it, met by a crowd of one. If there are
    // several stages, the last one listed counts.
    float stageZ = 1e9f;
    int afterStage = 1;
    for (const PlacedObject& o : layout.objects) {
        if (const auto* stage = std::get_if<StageData>(&o.data)) {
            stageZ = o.placement.position.z;
            afterStage = 1 + StageCrowd(*stage, tuning);
        }
    }
    for (std::size_t a = 0; a < layout.objects.size(); ++a) {
        const PlacedObject& first = layout.objects[a];
        if (!IsDoor(first)) continue;
        // Starting at a + 1 reports each pair once, under the door listed first.
        for (std::size_t b = a + 1; b < layout.objects.size(); ++b) {
            const PlacedObject& second = layout.objects[b];
            if (!IsDoor(second) ||
                std::fabs(first.placement.position.z - second.placement.position.z) > kPairDistance)
                continue;
            // The first door's z decides the crowd size for both; the pair is at most
            // kPairDistance apart.
            const int members = first.placement.position.z > stageZ ? afterStage : 1;
            const float half = CrowdHalfWidth(members);
            if (!Touches(first.placement.position.x, half) ||
                !Touches(second.placement.position.x, half))
                continue;
            out.Add(layout.file, ObjectPath(a, "position"),
                    fmt::format("a crowd of {} running down the middle passes both this door and "
                                "/objects/{} (doors at x {:.2f} and {:.2f}, {:.1f} wide; the crowd "
                                "spans {:.2f} to {:.2f})",
                                members, b, first.placement.position.x, second.placement.position.x,
                                kDoorWidth, -half, half));
        }
    }
}

}  // namespace

// Goes through the layouts in order, giving each one's wall and stage warnings in object order and
// then its door pairs. The object's position in the list is passed along because the warning paths
// are built from it.
ContentErrors LevelWarnings(const GameContent& content) {
    ContentErrors out;
    for (const LevelLayout& layout : content.layouts) {
        for (std::size_t i = 0; i < layout.objects.size(); ++i) {
            const PlacedObject& o = layout.objects[i];
            if (const auto* wall = std::get_if<WallData>(&o.data)) {
                CheckWall(layout, i, *wall, content.tuning, out);
            } else if (const auto* stage = std::get_if<StageData>(&o.data)) {
                CheckStage(layout, i, o, *stage, out);
            }
        }
        CheckDoorPairs(layout, content.tuning, out);
    }
    return out;
}

}  // namespace content
