#include "shooting/door_type1_controller.h"

#include "content/templates/run_templates.h"
#include "content/templates/shooting_templates.h"
#include "feedback/haptic.h"
#include "feedback/haptic_manager.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "run/stickman_controller.h"
#include "shooting_fixture.h"

namespace shooting_testing {
namespace {

using DoorType = DoorType1Controller::DoorType;

class UpgradeDoorTest : public ShootingTest {
protected:
    DoorType1Controller& MakeDoor(DoorType type, float value, float step = 1.0f,
                                  const glm::vec3& at = glm::vec3(0.0f, 0.0f, 50.0f)) {
        auto& object = scene().Instantiate(*content::UpgradeDoorTemplate(type, value, step), at,
                                           glm::quat(1, 0, 0, 0));
        Frames(1);  // captions and colours before the first frame
        return *object.GetComponent<DoorType1Controller>();
    }
    platform::SceneObject& Walker() { return Make<StickmanController>(scene(), "Walker").Object(); }
    static std::string Shown(const platform::Handle<platform::Text>& text) {
        return std::string(text->text());
    }
    glm::vec3 Bonuses() const {
        return {crowd->FireRateMultiply(), crowd->FireRangeMultiply(), crowd->DamageMultiply()};
    }
    static void ExpectColours(DoorType1Controller& door, const glm::vec4& solid,
                              const glm::vec4& alpha) {
        EXPECT_EQ(door.doorIc->material(0).color(), solid);
        EXPECT_EQ(door.doorIc->material(1).color(), alpha);
        EXPECT_EQ(door.doorStick1->material().color(), solid);
        EXPECT_EQ(door.doorStick2->material().color(), solid);
        EXPECT_EQ(door.healParticle->startColor(), solid);
        auto& sparks = door.healParticle->transform().GetChild(0)->Object();
        EXPECT_EQ(sparks.GetComponent<platform::ParticleEffect>()->startColor(), solid);
    }
};

// Hits of 1.5 and 2 on a door of 10 show +13.5; the first stickman hands 13.5 / 15 = 0.9 to the
// door's own bonus (a damage door to DamageMultiply: index -1) and every shooter is told.
TEST_F(UpgradeDoorTest, HitsRaiseTheValueAndTheFirstStickmanHandsItToTheDoorsBonus) {
    const struct {
        DoorType type;
        const char* caption;
        glm::vec3 bonuses;
    } cases[] = {{DoorType::FireRate, "Fire Rate", {0.9f, 0.0f, 0.0f}},
                 {DoorType::FireRange, "Fire Range", {0.0f, 0.9f, 0.0f}},
                 {DoorType::Damage, "Damage", {0.0f, 0.0f, 0.9f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const glm::vec3 before = Bonuses();
        int raised = 0;
        PlayerController::PlayerTouchDoorAction.Add(&raised, [&raised] { ++raised; });
        DoorType1Controller& door = MakeDoor(c.type, 10.0f);
        EXPECT_EQ(Shown(door.headerText), c.caption);
        EXPECT_EQ(Shown(door.multiplyText), "+1.0");
        EXPECT_EQ(Shown(door.mainValueText), "+10.0");
        door.Damage(1.5f);
        door.Damage(2.0f);
        EXPECT_EQ(Shown(door.mainValueText), "+13.5");
        door.OnTriggerEnter(ContactWith(Walker()));
        const glm::vec3 gained = Bonuses() - before;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(gained[i], c.bonuses[i], 1e-6f) << i;
        EXPECT_EQ(raised, 1);
        EXPECT_FALSE(door.isDoorOpen);
        EXPECT_FALSE(door.Object().GetComponent<platform::BoxCollider>()->enabled());
        PlayerController::PlayerTouchDoorAction.Remove(&raised);
    }
}

TEST_F(UpgradeDoorTest, RedDoorTurnsGreenAtZeroAndThenGivesNothing) {
    DoorType1Controller& door = MakeDoor(DoorType::FireRate, -3.0f);
    EXPECT_EQ(Shown(door.mainValueText), "-3.0");
    ExpectColours(door, door.redColor, door.redAlphaColor);
    door.Damage(3.0f);
    EXPECT_EQ(Shown(door.mainValueText), "0.0");
    ExpectColours(door, door.greenColor, door.greenAlphaColor);
    door.OnTriggerEnter(ContactWith(Walker()));
    EXPECT_EQ(crowd->FireRateMultiply(), 0.0f);
}

TEST_F(UpgradeDoorTest, RedFireRateDoorLowersTheBonus) {
    DoorType1Controller& door = MakeDoor(DoorType::FireRate, -7.5f);
    door.OnTriggerEnter(ContactWith(Walker()));
    EXPECT_FLOAT_EQ(crowd->FireRateMultiply(), -0.5f);
}

// Three stickmen step into the door in the same physics step: one bonus, the door closes, sinks
// and is gone a second later.
TEST_F(UpgradeDoorTest, SeveralStickmenInOneStepGiveOneBonus) {
    DoorType1Controller& door = MakeDoor(DoorType::FireRange, 15.0f);
    platform::Handle<platform::SceneObject> doorObject(&door.Object());
    for (float x : {-0.5f, 0.0f, 0.5f}) {
        auto& stickman =
            scene().Instantiate(*content::StickmanTemplate(content::StickmanKind::Axe));
        stickman.transform().SetPosition(glm::vec3(x, 0.0f, 50.0f));
    }
    Frames(2);
    EXPECT_FLOAT_EQ(crowd->FireRangeMultiply(), 1.0f);
    RunFor(0.5f);
    EXPECT_NEAR(door.transform().position().y, -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(crowd->FireRangeMultiply(), 1.0f);
    RunFor(0.6f);
    EXPECT_FALSE(doorObject);
}

// A second hit lands while the first pulse runs: the value and the particles count it, but the
// pulse is not restarted from the swollen scale, so the door ends at its own size.
TEST_F(UpgradeDoorTest, PulseDoesNotRestartWhileRunning) {
    DoorType1Controller& door = MakeDoor(DoorType::Damage, 10.0f, 2.0f);
    door.Damage(1.0f);
    RunFor(0.06f);
    door.healParticle->Stop();  // so the second hit's own play shows
    door.Damage(1.0f);
    EXPECT_EQ(Shown(door.mainValueText), "+14.0");
    EXPECT_TRUE(door.healParticle->isPlaying());
    RunFor(0.5f);
    const glm::vec3 scale = door.transform().localScale();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(scale[i], 1.0f, 1e-5f);
    door.Damage(1.0f);  // a later hit pulses again
    RunFor(0.1f);
    EXPECT_GT(door.transform().localScale().x, 1.05f);
}

// Every hit buzzes medium and the closing stickman heavy; a collider that is neither a projectile
// nor a stickman (the crowd's own body) changes nothing.
TEST_F(UpgradeDoorTest, HitsBuzzMediumTheClosingStickmanHeavyAndOtherCollidersNothing) {
    Make<Reusable::Singleton::Haptic>(scene(), "Haptic");
    Make<General::HapticManager>(scene(), "HapticManager");
    DoorType1Controller& door = MakeDoor(DoorType::FireRate, 3.0f);
    auto* recorder = platform::HapticService::Shared().headless();
    ASSERT_NE(recorder, nullptr);
    recorder->Clear();
    door.OnTriggerEnter(ContactWith(crowd->Object(), crowdBody));
    EXPECT_TRUE(door.isDoorOpen);
    EXPECT_TRUE(Pulses().empty());
    door.Damage(1.0f);
    door.Damage(1.0f);
    door.OnTriggerEnter(ContactWith(Walker()));
    door.OnTriggerEnter(ContactWith(Walker()));
    using platform::HapticFeedback;
    EXPECT_EQ(Pulses(), (std::vector<HapticFeedback>{HapticFeedback::MediumImpact,
                                                     HapticFeedback::MediumImpact,
                                                     HapticFeedback::HeavyImpact}));
    EXPECT_NEAR(crowd->FireRateMultiply(), 5.0f / 15.0f, 1e-6f);
}

}  // namespace
}  // namespace shooting_testing
