// The whole chain in the physics world: a stickman from its template attacks, its projectile
// flies into an upgrade door's trigger, the door takes the projectile's power and hands the
// projectile back to the pool.
#include "content/templates/run_templates.h"
#include "content/templates/shooting_templates.h"
#include "run/stickman_controller.h"
#include "shooting/door_type1_controller.h"
#include "shooting/player_shoot_controller.h"
#include "shooting/projectile_controller.h"
#include "shooting_fixture.h"

namespace shooting_testing {
namespace {

class ShootingFlowTest : public ShootingTest {};

TEST_F(ShootingFlowTest, ProjectilesOfBothKindsOfShooterHitTheDoorAndReturnToThePool) {
    const struct {
        content::StickmanKind kind;
        float power;
    } cases[] = {{content::StickmanKind::Knife, 1.5f}, {content::StickmanKind::Pistol, 2.0f}};
    float x = -6.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        auto& object = scene().Instantiate(*content::StickmanTemplate(c.kind));
        object.transform().SetPosition(glm::vec3(x, 0.0f, 0.0f));
        auto& door = *scene()
                          .Instantiate(*content::UpgradeDoorTemplate(
                                           DoorType1Controller::DoorType::Damage, 10.0f),
                                       glm::vec3(x, 0.0f, 5.0f))
                          .GetComponent<DoorType1Controller>();
        x += 6.0f;
        Frames(1);
        manager->isGameStarted = true;
        auto* stickman = object.GetComponent<StickmanController>();
        // The projectile made as the stickman appears is already of its weapon.
        ProjectileController* held =
            stickman->playerShootController()->currentProjectileController();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->ProjectileType(), static_cast<int>(c.kind));
        stickman->SetAttack(true);
        RunFor(1.0f);  // two throws a second, half a second of flight to the door
        stickman->SetAttack(false);
        EXPECT_GE(door.mainValue, 10.0f + c.power);
        const float hits = (door.mainValue - 10.0f) / c.power;
        EXPECT_FLOAT_EQ(hits, std::round(hits));
        RunFor(2.0f);  // the last one lands; nothing flies past the door
        for (auto* p : scene().FindObjectsOfType<ProjectileController>())
            EXPECT_FALSE(p->isMovable);
    }
}

}  // namespace
}  // namespace shooting_testing
