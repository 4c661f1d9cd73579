// The warnings of --validate: each names the file and the field of a level that cannot play as
// designed, and a level that plays as designed gets none.
#include "content/level_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/level_builder.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "support/shipped_content.h"

namespace {

// Takes its object by value and returns the moved copy, so the builders below can pass theirs
// through. Height stays 0, as the cases differ only in x and z.
content::PlacedObject At(content::PlacedObject o, float x, float z) {
    o.placement.position = {x, 0.0f, z};
    return o;
}
// A patrol speed other than 0 marks a moving door, which the pair check leaves out because its x
// is not fixed.
content::PlacedObject Door(float x, float z, float patrol = 0.0f) {
    content::PlacedObject o;
    o.templateName = "upgradeDoor";
    o.data = content::UpgradeDoorData{};
    o.placement.patrolSpeed = patrol;
    return At(o, x, z);
}
content::PlacedObject WeaponDoor(float x, float z) {
    content::PlacedObject o;
    o.templateName = "weaponDoor";
    o.data = content::WeaponDoorData{};
    return At(o, x, z);
}
// Health is the number of pushes the wall takes to fall, which the warning turns into seconds.
content::PlacedObject Wall(int health, float z) {
    content::PlacedObject o;
    o.templateName = "wall";
    o.data = content::WallData{health};
    return At(o, 0.0f, z);
}
// A stage at x of `tubes` knife tubes and one blob of `lbs`.
content::PlacedObject Stage(float x, float z, int tubes, float lbs) {
    content::PlacedObject o;
    o.templateName = "stage";
    content::StageData d;
    d.tubes.assign(static_cast<std::size_t>(tubes), 0);
    content::StageTargetData blob;
    blob.lbs = lbs;
    d.targets.push_back(blob);
    o.data = d;
    return At(o, x, z);
}

// An empty `where` means the level must give no warning at all.
struct WarningCase {
    const char* name;
    std::vector<content::PlacedObject> objects;
    std::vector<std::string> where;  // the fields warned about, in order
};

// GoogleTest finds this by argument lookup and prints the case name; without it a failing case
// would be shown as raw bytes.
void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelWarnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(LevelWarnings, NameTheFieldOfWhatCannotPlay) {
    const WarningCase& c = GetParam();
    content::GameContent game;
    // Starts from the shipped tuning and then pins the two values the expected results rest on, so
    // retuning those in the game does not shift the cases. At speed 5 a push takes 0.25 + 0.6 =
    // 0.85 s, so 20 health is 17 s and 3 health about 2.6 s.
    game.tuning = testsupport::ShippedContent()->tuning;
    game.tuning.game.playerMovementSpeed = 5.0f;  // a push takes 0.25 + 3 / 5 s
    // With a create value of 1, each pound of a blob makes one stickman, so the 40 lbs case below
    // gives a crowd of 40.
    game.tuning.creatorTubes.at(0).createValue = 1.0f;
    content::LevelLayout layout;
    layout.file = "levels/test.json";
    layout.objects = c.objects;
    game.layouts.push_back(layout);
    const content::ContentErrors warnings = content::LevelWarnings(game);
    std::vector<std::string> where;
    for (const content::ContentError& w : warnings.list()) {
        EXPECT_EQ(w.file, "levels/test.json");
        where.push_back(w.where);
    }
    // Compares the whole list, so an extra warning, a missing one or a different order fails.
    EXPECT_EQ(where, c.where) << warnings.Joined();
}

// A door pair is reported once, at its first door. In the wider crowd case the stage is object 0
// but stands at z 20: the pair at z 10 is met before it and passes, while the pair at z 60, with
// the same spacing, is met after it and is reported as object 3. Of eight centred tubes the two
// ends, 0 and 7, are out of reach; with the stage moved to x 2, only the far tube 4 of five is.
INSTANTIATE_TEST_SUITE_P(
    Validate, LevelWarnings,
    ::testing::Values(
        WarningCase{"DoorsAtOnePointTwoBothTouched",
                    {Door(-1.2f, 10), Door(1.2f, 10)},
                    {"/objects/0/position"}},
        WarningCase{"MixedKindsSideBySide",
                    {Door(-1.2f, 10), WeaponDoor(1.2f, 10.5f)},
                    {"/objects/0/position"}},
        WarningCase{"DoorsApartAreAChoice", {Door(-1.6f, 10), Door(1.6f, 10)}, {}},
        WarningCase{"DoorsOneAfterTheOther", {Door(-1.2f, 10), Door(1.2f, 14)}, {}},
        WarningCase{"PatrollingDoorsLeftOut", {Door(-1.2f, 10, 1.0f), Door(1.2f, 10)}, {}},
        // 40 lbs make 40 stickmen: a crowd about 2.5 wide touches doors 3.2 apart.
        WarningCase{
            "TheCrowdAfterTheStageIsWider",
            {Stage(0, 20, 3, 40), Door(-1.6f, 10), Door(1.6f, 10), Door(-1.6f, 60), Door(1.6f, 60)},
            {"/objects/3/position"}},
        WarningCase{"AWallOfThreeFalls", {Wall(3, 10)}, {}},
        WarningCase{"AWallOfTwentyTakesSeventeenSeconds", {Wall(20, 10)}, {"/objects/0/health"}},
        WarningCase{"FiveTubesInReach", {Stage(0, 20, 5, 10)}, {}},
        WarningCase{"EightTubesLoseBothEnds",
                    {Stage(0, 20, 8, 10)},
                    {"/objects/0/tubes/0", "/objects/0/tubes/7"}},
        WarningCase{"AStageOffToTheSide", {Stage(2, 20, 5, 10)}, {"/objects/0/tubes/4"}}),
    [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

// The door-pair check reads the door width from here: it must be the doors' trigger width.
TEST(LevelWarningsTemplates, DoorWidthIsTheDoorTriggersWidth) {
    platform::Engine engine;
    const content::Tuning& tuning = testsupport::ShippedContent()->tuning;
    platform::SceneObject& root = engine.scene().CreateObject("Level");
    // Both kinds are built from the real templates, because the pair check uses one width for
    // either. The search starts at the built door and not at the shared root, so the second pass
    // cannot find the first door's box.
    for (const content::PlacedObject& door : {Door(0, 10), WeaponDoor(0, 10)}) {
        platform::SceneObject& built = content::BuildPlacedObject(root, door, tuning);
        auto* box = built.GetComponentInChildren<platform::BoxCollider>(true);
        ASSERT_NE(box, nullptr) << door.templateName;
        EXPECT_FLOAT_EQ(box->size().x, content::kDoorWidth) << door.templateName;
    }
}

}  // namespace
