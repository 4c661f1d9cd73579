/*
 * Turns a level counter into a pass through the repeat list, and that pass into a harder copy of a
 * layout. RepeatCycle gives the cycle number that LayoutForCycle takes; LayoutForCycle caps it and
 * runs Scale over each object of its copy, so the layout passed in is never changed.
 */
#include "content/repeat_scaling.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace content {

int RepeatCycle(const Tuning& tuning, int counter) {
    const int all = static_cast<int>(tuning.allLevels.size());
    const int repeat = static_cast<int>(tuning.repeatLevels.size());
    // Counters start at 1: with 10 first-play and 4 repeat levels, 11 to 14 give cycle 1 and 15
    // gives (15 - 10 - 1) / 4 + 1 = 2. An empty repeat list returns before the division.
    if (repeat == 0 || counter <= all) return 0;
    return (counter - all - 1) / repeat + 1;
}

namespace {

// One placed object made harder by `c` steps (the cycle, capped).
void Scale(PlacedObject& object, const RepeatScaling& s, float c) {
    // Object types not named here stay as they are. A health step of 10 at 0.25 per cycle becomes
    // 15 when c is 2.
    std::visit(
        [&](auto& data) {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, RunoutData>) {
                data.healthStep = static_cast<int>(std::lround(
                    static_cast<float>(data.healthStep) * (1.0f + s.runoutHealthStepPerCycle * c)));
            } else if constexpr (std::is_same_v<T, UpgradeDoorData>) {
                data.multiplyValue /= 1.0f + s.upgradeDoorStepPerCycle * c;
            } else if constexpr (std::is_same_v<T, WeaponDoorData>) {
                data.lockValue *= 1.0f + s.weaponDoorLockPerCycle * c;
            } else if constexpr (std::is_same_v<T, WallData>) {
                data.health += s.wallHealthPerCycle * static_cast<int>(c);
            }
        },
        object.data);
}

}  // namespace

LevelLayout LayoutForCycle(const LevelLayout& layout, const RepeatScaling& scaling, int cycle) {
    LevelLayout harder = layout;
    if (cycle <= 0) return harder;
    const float c = static_cast<float>(std::min(cycle, scaling.maxCycle));
    for (PlacedObject& object : harder.objects) Scale(object, scaling, c);
    // Compares the uncapped cycle, so this threshold may lie above maxCycle. Zero or less turns it
    // off, and a layout that can already fail stays so.
    if (scaling.canFailFromCycle > 0 && cycle >= scaling.canFailFromCycle) harder.canFail = true;
    return harder;
}

}  // namespace content
