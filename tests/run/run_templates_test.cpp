/*
 * Checks how the run templates are built, not how they behave over time: no frame is stepped in
 * these tests. The slot test works on plain positions, the stickman test copies each kind into an
 * engine of its own, and the rig test uses the shared fixture to find the crowd's parts. Pointers
 * that are dereferenced later are asserted first, so a missing part ends the test instead of
 * crashing it.
 */
#include "content/templates/run_templates.h"

#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_effect.h"
#include "run_fixture.h"
#include "shooting/player_shoot_controller.h"

namespace {

TEST(RunTemplates, SlotsFillOutwardsFromTheCentre) {
    const auto slots = content::FormationSlotPositions(150, 0.3f);
    ASSERT_EQ(slots.size(), 150u);
    // Below any possible distance, so a first slot right at the centre passes the comparison.
    float last = -1.0f;
    float nearest = 1e9f;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const float r = glm::length(slots[i]);
        // Equal distances are allowed, since several slots may lie on the same ring.
        EXPECT_GE(r, last) << i;
        last = r;
        // Compares each slot with the earlier ones, so every pair is measured once.
        for (std::size_t j = 0; j < i; ++j)
            nearest = std::min(nearest, glm::length(slots[i] - slots[j]));
    }
    EXPECT_GT(nearest, 0.2f);                // stickmen do not stand inside each other
    // Index 9 is the tenth slot. As the distances never shrink from slot to slot, this one check
    // bounds the first nine too.
    EXPECT_LT(glm::length(slots[9]), 0.6f);  // ten stickmen stay within a small disc
}

TEST(RunTemplates, EveryStickmanHasItsParts) {
    platform::Engine engine;
    for (int kind = 0; kind < content::kStickmanKindCount; ++kind) {
        auto tmpl = content::StickmanTemplate(static_cast<content::StickmanKind>(kind));
        // Asking twice gives the same template, so copies of a kind are made from one shared
        // object.
        EXPECT_EQ(tmpl, content::StickmanTemplate(static_cast<content::StickmanKind>(kind)));
        platform::SceneObject& copy = engine.scene().Instantiate(*tmpl);
        auto* stickman = copy.GetComponent<StickmanController>();
        ASSERT_NE(stickman, nullptr);
        // The stored type is the kind's number, so reordering the kinds changes what the stickmen
        // carry.
        EXPECT_EQ(stickman->stickmanType, kind);
        auto* trigger = copy.GetComponent<platform::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        EXPECT_EQ(stickman->model()->Object().name(), "Model");
        ASSERT_NE(stickman->animator(), nullptr);
        ASSERT_NE(stickman->playerShootController(), nullptr);
        EXPECT_TRUE(stickman->playerShootController()->ProjectileSpawnPoint);
        EXPECT_TRUE(stickman->StickmanFireHeadReference);
        ASSERT_TRUE(stickman->changeParticle);
        // A copy starts with the effect silent; it must not play merely because a stickman
        // appears.
        EXPECT_FALSE(stickman->changeParticle->isPlaying());
    }
    EXPECT_EQ(content::CrowdStickmanTemplates().size(), 4u);
}

class CrowdRigTest : public run_testing::RunTest {};

TEST_F(CrowdRigTest, RigCarriesTheCrowdAndItsCameras) {
    MakeRig();
    ASSERT_NE(movement, nullptr);
    ASSERT_NE(crowd, nullptr);
    ASSERT_NE(formation, nullptr);
    EXPECT_GE(formation->formationPositionsEmpty.size(), 120u);
    EXPECT_EQ(crowd->stickmans.size(), 4u);
    EXPECT_TRUE(crowd->Object().GetComponent<platform::Rigidbody>()->isKinematic());
    // The crowd's object is itself the sideways object and hangs under the forward one. This
    // nesting is what lets the two motions add up for everything below it.
    EXPECT_EQ(&crowd->Object(), movement->HorizontalMovementObject.Get());
    EXPECT_EQ(movement->HorizontalMovementObject->transform().parent(),
              &movement->ForwardMovementObject->transform());
    EXPECT_TRUE(formation->StageTarget);
    EXPECT_TRUE(crowd->stickmanFiremanReference);
    EXPECT_TRUE(crowd->cameraNormal->activeSelf());
    EXPECT_FALSE(crowd->cameraStage2->activeSelf());
    EXPECT_FALSE(crowd->cameraFinal->activeSelf());
    // Slots follow both motions: moving the sideways object moves the first slot with it.
    const glm::vec3 before = formation->formationPositionsEmpty[0]->transform().position();
    // One unit sideways as a local position and 5 units forward as a world position. The slot,
    // which is not touched itself, has to move by exactly (1, 0, 5).
    movement->HorizontalMovementObject->transform().SetLocalPosition(glm::vec3(1.0f, 0, 0));
    movement->ForwardMovementObject->transform().SetPosition(glm::vec3(0, 0, 5.0f));
    EXPECT_EQ(formation->formationPositionsEmpty[0]->transform().position() - before,
              glm::vec3(1.0f, 0.0f, 5.0f));
}

}  // namespace
