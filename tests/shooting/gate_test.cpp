/*
 * Builds gates from the content template and checks the captions, signed numbers, materials and
 * visible parts they show after one frame. The level's sign picks the colours, while the gate type
 * decides whether the multiplier is shown.
 */
#include "shooting/gate.h"

#include "content/templates/shooting_templates.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "shooting_fixture.h"

namespace shooting_testing {
namespace {

class GateTest : public ShootingTest {
protected:
    Gate& MakeGate(GateType type, GatePropertyType property, int level, int multiplier) {
        auto& object =
            scene().Instantiate(*content::GateTemplate(type, property, level, multiplier));
        // The checks read what the gate shows once it has lived through a frame.
        Frames(1);
        return *object.GetComponent<Gate>();
    }
};

TEST_F(GateTest, TextsAndMaterialsFollowTheSignOfTheLevel) {
    const struct {
        GatePropertyType property;
        int level, multiplier;
        const char *caption, *levelText, *multiplierText;
        // Expected colour, set by the level alone: level 5 with multiplier -4 stays green, and
        // level 0 counts as positive, giving "+0" and green.
        bool red;
    } cases[] = {{GatePropertyType::FireRate, 0, 0, "Fire Rate", "+0", "+0", false},
                 {GatePropertyType::FireRange, -2, 3, "Fire Range", "-2", "+3", true},
                 {GatePropertyType::FireRate, 5, -4, "Fire Rate", "+5", "-4", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelText);
        Gate& gate = MakeGate(GateType::WealthShooterGate, c.property, c.level, c.multiplier);
        EXPECT_EQ(gate.GateLevel(), c.level);
        EXPECT_EQ(gate.gateInfoText->text(), c.caption);
        EXPECT_EQ(gate.gateLevelText->text(), c.levelText);
        EXPECT_EQ(gate.gateMultiplierText->text(), c.multiplierText);
        EXPECT_EQ(gate.gateCoreModel->sharedMaterial(), c.red ? gate.redMat : gate.greenMat);
        EXPECT_EQ(gate.gateCurtainModel->sharedMaterial(),
                  c.red ? gate.redCurtainMat : gate.greenCurtainMat);
        EXPECT_TRUE(gate.gateMultiplierText->Object().activeSelf());
        EXPECT_TRUE(gate.multiplierHolderObject->activeSelf());
    }
}

TEST_F(GateTest, NonWealthGateHidesItsMultiplierButStillWritesIt) {
    Gate& gate = MakeGate(GateType::NonWealthShooterGate, GatePropertyType::FireRange, 1, 2);
    EXPECT_FALSE(gate.gateMultiplierText->Object().activeSelf());
    EXPECT_FALSE(gate.multiplierHolderObject->activeSelf());
    // Hiding does not skip the writing: the text object is inactive but still holds the signed
    // number.
    EXPECT_EQ(gate.gateMultiplierText->text(), "+2");
    EXPECT_EQ(gate.gateLevelText->text(), "+1");
}

}  // namespace
}  // namespace shooting_testing
