#include "shooting/player_shoot_controller.h"

#include "content/templates/shooting_templates.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "shooting/projectile_controller.h"
#include "shooting_fixture.h"

namespace shooting_testing {
namespace {

class ShooterTest : public ShootingTest {
protected:
    ShooterTest() {
        shooter =
            &Make<PlayerShootController>(scene(), "Shooter", [this](PlayerShootController& s) {
                animator = &s.Object().AddComponent<platform::Animator>();
                hand = &scene().CreateObject("Hand", &s.transform());
                s.ProjectileSpawnPoint = hand;
                s.ProjectilePrefab = content::ProjectileTemplate(content::StickmanKind::Knife);
            });
        manager->isGameStarted = true;
        config->cfg.projectileLife = 100.0f;  // ten seconds of flight: nothing despawns here
        Frames(1);                            // the shooter starts listening for bonus changes
    }

    /// Projectiles in flight.
    int Thrown() {
        int count = 0;
        for (auto* p : engine.scene().FindObjectsOfType<ProjectileController>())
            count += p->isMovable ? 1 : 0;
        return count;
    }
    int Spawned() {
        return static_cast<int>(engine.scene().FindObjectsOfType<ProjectileController>().size());
    }

    PlayerShootController* shooter = nullptr;
    platform::Animator* animator = nullptr;
    platform::SceneObject* hand = nullptr;
};

TEST_F(ShooterTest, CreatedProjectileIsHeldAtTheHandWithItsTypeAndRange) {
    crowd->SetIncrementalMultiply(1, 4.0f);
    shooter->stickmanIndex = 3;
    shooter->CreateProjectile();
    ProjectileController* held = shooter->currentProjectileController();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->transform().parent(), &hand->transform());
    EXPECT_EQ(held->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(held->ProjectileType(), 3);
    EXPECT_FALSE(held->isMovable);
    EXPECT_FALSE(held->Object().GetComponent<platform::BoxCollider>()->enabled());
    EXPECT_FLOAT_EQ(held->distance, 104.0f);
    EXPECT_TRUE(pool().IsSpawned(held->Object()));
}

TEST_F(ShooterTest, HeldProjectileBlocksASecondAndClosedCreatingMakesNone) {
    shooter->CreateProjectile();
    platform::SceneObject* first = shooter->currentProjectile();
    shooter->CreateProjectile();
    EXPECT_EQ(shooter->currentProjectile(), first);
    EXPECT_EQ(Spawned(), 1);

    shooter->DeleteProjectile();
    EXPECT_EQ(shooter->currentProjectile(), nullptr);
    EXPECT_FALSE(pool().IsSpawned(*first));
    shooter->SetIsCreateProjectileOpen(false);
    shooter->CreateProjectile();
    EXPECT_EQ(shooter->currentProjectile(), nullptr);
    shooter->ThrowProjectile();  // nothing held: nothing happens
    EXPECT_EQ(Spawned(), 0);
}

TEST_F(ShooterTest, ThrowDetachesAndStartsTheFlight) {
    hand->transform().SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    shooter->CreateProjectile();
    ProjectileController* projectile = shooter->currentProjectileController();
    shooter->ThrowProjectile();
    EXPECT_EQ(shooter->currentProjectile(), nullptr);
    EXPECT_EQ(projectile->transform().parent(), nullptr);
    EXPECT_EQ(projectile->startPos, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(projectile->isMovable);
    EXPECT_TRUE(projectile->Object().GetComponent<platform::BoxCollider>()->enabled());
}

// Pistol: 2 throws per second plus a bonus of 0.5, so one at once and then every 0.4 s. The
// attack clip plays too, but only throwers throw from it.
TEST_F(ShooterTest, TimedShooterFiresAtOnceThenAtTheBonusedRate) {
    crowd->SetIncrementalMultiply(0, 0.5f);
    animator->SetBool("Attack", true);
    shooter->SetAttack(true, kTimed);
    EXPECT_EQ(Thrown(), 1);
    const struct {
        float until;
        int thrown;
    } steps[] = {{0.3f, 1}, {0.5f, 2}, {0.9f, 3}, {1.3f, 4}};
    float now = 0.0f;
    for (const auto& step : steps) {
        RunFor(step.until - now);
        now = step.until;
        EXPECT_EQ(Thrown(), step.thrown) << "at " << step.until << " s";
    }
}

// 7.4 throws a second: one at once and one every 0.1351 s, so 74 by 9.93 s, whatever the
// display's frame rate.
class ShooterFrameRateTest : public ShooterTest, public ::testing::WithParamInterface<float> {};

TEST_P(ShooterFrameRateTest, TimedShooterKeepsItsRate) {
    crowd->SetIncrementalMultiply(0, 5.4f);  // the pistol's 2 per second plus 5.4
    shooter->SetAttack(true, kTimed);
    engine.RunFor(9.93f, 1.0f / GetParam());
    EXPECT_EQ(Spawned(), 74);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, ShooterFrameRateTest,
                         ::testing::Values(30.0f, 60.0f, 90.0f, 144.0f));

TEST_F(ShooterTest, TimedShooterStopsWhenAttackIsOffOrTheGameHasNotStarted) {
    shooter->SetAttack(true, kTimed);
    RunFor(0.2f);
    shooter->SetAttack(false, kTimed);
    RunFor(1.0f);
    EXPECT_EQ(Thrown(), 1);

    manager->isGameStarted = false;
    shooter->SetAttack(true, kTimed);
    RunFor(1.0f);
    EXPECT_EQ(Thrown(), 1);

    // The run ends while the routine waits: nothing more once the wait is over, even after
    // the game starts again (a new SetAttack starts the fire again).
    manager->isGameStarted = true;
    shooter->SetAttack(true, kTimed);
    EXPECT_EQ(Thrown(), 2);
    RunFor(0.2f);
    manager->isGameStarted = false;
    RunFor(0.4f);
    manager->isGameStarted = true;
    RunFor(1.0f);
    EXPECT_EQ(Thrown(), 2);
}

// Off and on again within one wait: one routine goes on (fires at once), not two side by side.
TEST_F(ShooterTest, SwitchingOffAndOnWithinAWaitKeepsOneRoutine) {
    shooter->SetAttack(true, kTimed);  // t = 0, then every 0.5 s
    RunFor(0.1f);
    shooter->SetAttack(false, kTimed);
    RunFor(0.1f);
    shooter->SetAttack(true, kTimed);  // t = 0.2, then 0.7, 1.2
    RunFor(1.1f);
    EXPECT_EQ(Thrown(), 4);
}

// A throw takes half a cycle of 1 / AttackSpeed seconds: at speed 2, throws at 0.25 and 0.75 s.
TEST_F(ShooterTest, ThrowerThrowsFromItsAttackClipAtTheAnimationSpeed) {
    shooter->SetAttack(true, kThrower);
    EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), 2.0f);
    EXPECT_EQ(Thrown(), 0);
    animator->SetBool("Attack", true);
    RunFor(0.6f);
    EXPECT_EQ(Thrown(), 1);
    RunFor(0.5f);
    EXPECT_EQ(Thrown(), 2);
    EXPECT_NE(shooter->currentProjectile(), nullptr);  // picked up at 1.05 s for the next throw
}

TEST_F(ShooterTest, ThrowerFollowsBonusChangesUntilItDies) {
    shooter->SetAttack(true, kThrower);
    crowd->SetIncrementalMultiply(0, 0.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), 2.5f);
    shooter->Death();
    crowd->SetIncrementalMultiply(0, 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), 2.5f);
}

// Red fire-rate doors can bring the rate to 0 or below: no fire then, for either kind, until
// a later bonus lifts the rate above the floor again.
class FireRateFloorTest : public ShooterTest, public ::testing::WithParamInterface<float> {};

TEST_P(FireRateFloorTest, NoFireAtOrBelowTheFloorAndFireResumesWhenLifted) {
    crowd->SetIncrementalMultiply(0, GetParam());
    animator->SetBool("Attack", true);
    shooter->SetAttack(true, kTimed);
    RunFor(2.0f);
    EXPECT_EQ(Thrown(), 0);
    crowd->SetIncrementalMultiply(0, 2.0f);
    Frames(1);
    EXPECT_EQ(Thrown(), 1);

    PlayerShootController& thrower =
        Make<PlayerShootController>(scene(), "Thrower", [this](PlayerShootController& s) {
            s.Object().AddComponent<platform::Animator>().SetBool("Attack", true);
            s.ProjectilePrefab = content::ProjectileTemplate(content::StickmanKind::Axe);
        });
    Frames(1);
    crowd->SetIncrementalMultiply(0, -2.0f);  // back to the floor case
    thrower.SetAttack(true, kThrower);
    EXPECT_FLOAT_EQ(thrower.animator()->GetFloat("AttackSpeed"), 0.0f);
    const int before = Thrown();
    RunFor(2.0f);
    EXPECT_EQ(Thrown(), before);
    crowd->SetIncrementalMultiply(0, 4.0f);
    EXPECT_GT(thrower.animator()->GetFloat("AttackSpeed"), 0.0f);
    RunFor(1.0f);
    EXPECT_GT(Thrown(), before);
}

// Rates of 0, below 0 and a hair above 0 (still under the floor), with AttakSpeed 2.
INSTANTIATE_TEST_SUITE_P(Rates, FireRateFloorTest, ::testing::Values(-2.0f, -3.0f, -1.995f));

}  // namespace
}  // namespace shooting_testing
