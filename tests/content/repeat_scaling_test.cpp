// The repeat cycle: which pass a level counter plays, and how each pass makes a layout harder.
#include "content/repeat_scaling.h"

#include <gtest/gtest.h>

namespace {

// Counters 1 to 8 play the first list and later counters go round the second list of five, so the
// two lengths, 8 and 5, decide where each pass begins.
content::Tuning EightThenFive() {
    content::Tuning t;
    t.allLevels = {0, 1, 2, 3, 4, 5, 6, 7};
    t.repeatLevels = {3, 4, 5, 6, 7};
    return t;
}

TEST(RepeatScaling, CycleOfALevelCounter) {
    const content::Tuning tuning = EightThenFive();
    // After the first eight counters a new pass begins every five: 9 to 13 are cycle 1 and 14
    // opens cycle 2. Counter 30 is 21 past 9, and 21 / 5 = 4 whole passes plus one gives 5. The
    // million case works the same way: 999991 / 5 = 199998, plus one. Counter 0 counts as the
    // first pass too.
    const std::pair<int, int> cases[] = {{0, 0},  {1, 0},  {8, 0},  {9, 1},
                                         {13, 1}, {14, 2}, {30, 5}, {1000000, 199999}};
    for (const auto& [counter, cycle] : cases) {
        EXPECT_EQ(content::RepeatCycle(tuning, counter), cycle) << "counter " << counter;
    }
    // With an empty repeat list there is no pass length to count in, so even counter 30, which was
    // cycle 5 above, has to stay at cycle 0.
    content::Tuning noRepeats = tuning;
    noRepeats.repeatLevels.clear();
    EXPECT_EQ(content::RepeatCycle(noRepeats, 30), 0);
}

// The tests below read the objects back by position (0 upgrade door, 1 weapon door, 2 wall, 4
// runout), so the order of the place calls must not change and new pieces belong at the end.
content::LevelLayout EveryScaledPiece() {
    content::LevelLayout layout;
    const auto place = [&](const char* name, auto data) {
        content::PlacedObject o;
        o.templateName = name;
        o.data = data;
        layout.objects.push_back(o);
    };
    place("upgradeDoor", content::UpgradeDoorData{0, 10.0f, 1.5f});
    place("weaponDoor", content::WeaponDoorData{3, 10.0f});
    place("wall", content::WallData{3});
    place("spinner", content::SpinnerData{});
    place("runout", content::RunoutData{25, 4});
    return layout;
}

TEST(RepeatScaling, EachPassMakesTheLayoutHarderUpToTheCap) {
    content::RepeatScaling s;
    s.runoutHealthStepPerCycle = 0.25f;
    s.upgradeDoorStepPerCycle = 0.5f;
    s.weaponDoorLockPerCycle = 0.2f;
    s.wallHealthPerCycle = 1;
    s.canFailFromCycle = 2;
    s.maxCycle = 3;
    struct Case {
        int cycle;
        float doorStep, lock;
        int wall, healthStep;
        bool canFail;
    };
    // The expected numbers follow from the base layout and the steps above. The door step is
    // divided by 1 + 0.5 per cycle (1.5 / 2 = 0.75 at cycle 2), the lock grows by a fifth of 10
    // per cycle, the wall by 1, and the runout's health step by a quarter of 4.
    const Case cases[] =
        {
            {0, 1.5f, 10.0f, 3, 4, false}, {1, 1.0f, 12.0f, 4, 5, false},
            {2, 0.75f, 14.0f, 5, 6, true}, {3, 0.6f, 16.0f, 6, 7, true},
            {9, 0.6f, 16.0f, 6, 7, true},  // capped at cycle 3; still a level that can be lost
        };
    const content::LevelLayout layout = EveryScaledPiece();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cycle " << c.cycle);
        const content::LevelLayout harder = content::LayoutForCycle(layout, s, c.cycle);
        // The checks after this one index into the scaled objects, so a differing count must stop
        // the test here.
        ASSERT_EQ(harder.objects.size(), layout.objects.size());
        const auto& door = std::get<content::UpgradeDoorData>(harder.objects[0].data);
        EXPECT_FLOAT_EQ(door.multiplyValue, c.doorStep);
        EXPECT_FLOAT_EQ(door.mainValue, 10.0f);  // the door starts where it did
        EXPECT_FLOAT_EQ(std::get<content::WeaponDoorData>(harder.objects[1].data).lockValue,
                        c.lock);
        EXPECT_EQ(std::get<content::WallData>(harder.objects[2].data).health, c.wall);
        const auto& runout = std::get<content::RunoutData>(harder.objects[4].data);
        EXPECT_EQ(runout.healthStep, c.healthStep);
        EXPECT_EQ(runout.roadCount, 25);
        EXPECT_EQ(harder.canFail, c.canFail);
    }
}

TEST(RepeatScaling, DefaultScalingRepeatsTheLayoutUnchanged) {
    const content::LevelLayout layout = EveryScaledPiece();
    // A default RepeatScaling has to be neutral even at cycle 5: nothing grows, and the level
    // still cannot be lost.
    const content::LevelLayout same = content::LayoutForCycle(layout, {}, 5);
    EXPECT_EQ(std::get<content::RunoutData>(same.objects[4].data).healthStep, 4);
    EXPECT_FLOAT_EQ(std::get<content::UpgradeDoorData>(same.objects[0].data).multiplyValue, 1.5f);
    EXPECT_FALSE(same.canFail);
}

}  // namespace
