#include "shooting/projectile_controller.h"

#include <glm/gtc/quaternion.hpp>

#include "content/templates/shooting_templates.h"
#include "platform/physics/collider.h"
#include "shooting/player_shoot_controller.h"
#include "shooting_fixture.h"

namespace shooting_testing {
namespace {

class ProjectileTest : public ShootingTest {
protected:
    ProjectileTest() {
        shooter = &Make<PlayerShootController>(scene(), "Shooter", [](PlayerShootController& s) {
            s.ProjectilePrefab = content::ProjectileTemplate(content::StickmanKind::Knife);
        });
        Frames(1);
    }

    ProjectileController& Hold(int type = kThrower) {
        shooter->stickmanIndex = type;
        shooter->CreateProjectile();
        return *shooter->currentProjectileController();
    }

    PlayerShootController* shooter = nullptr;
};

TEST_F(ProjectileTest, RangeIsFixedAtSpawnAndPowerIsReadAtTheHit) {
    ProjectileController& projectile = Hold(kTimed);
    crowd->SetIncrementalMultiply(1, 5.0f);  // a range door passed while the projectile is held
    shooter->ThrowProjectile();
    EXPECT_FLOAT_EQ(projectile.distance, 20.0f);
    EXPECT_FLOAT_EQ(projectile.Power(), 2.0f);
    crowd->SetIncrementalMultiply(-1, 1.5f);  // a damage door passed during the flight
    EXPECT_FLOAT_EQ(projectile.Power(), 3.5f);
}

// Speed 10 and frames of 0.1 s: the projectile moves exactly 1 unit per frame. The frame that
// takes it past its range stops it at the range's end; it goes back to the pool in the next
// frame, once a physics step has seen it there.
TEST_F(ProjectileTest, StopsAtItsRangeAndDespawnsAfterThePhysicsStepSawIt) {
    const struct {
        float range;
        int despawnFrame;
    } cases[] = {{2.5f, 4}, {3.0f, 5}, {0.0f, 2}};
    for (const auto& c : cases) {
        config->cfg.projectileLife = c.range;
        ProjectileController& projectile = Hold();
        shooter->ThrowProjectile();
        const float start = projectile.startPos.z;
        for (int frame = 1; frame <= c.despawnFrame; ++frame) {
            engine.Tick(0.1f);
            const bool gone = !pool().IsSpawned(projectile.Object());
            EXPECT_EQ(gone, frame == c.despawnFrame) << "range " << c.range << " frame " << frame;
            if (!gone) {
                EXPECT_LE(projectile.transform().position().z, start + c.range + 1e-4f);
            }
        }
        EXPECT_FALSE(projectile.isMovable);
        EXPECT_FALSE(projectile.Object().GetComponent<platform::BoxCollider>()->enabled());
    }
}

TEST_F(ProjectileTest, FliesAlongWorldForwardTurningToItsFlightRotationAndSpinning) {
    shooter->transform().SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));  // facing +x
    ProjectileController& projectile = Hold();
    projectile.moveRotation = glm::vec3(0.0f, 0.0f, 30.0f);
    projectile.isRotationOpen = true;
    projectile.rotationDirection = glm::vec3(2.0f, 0.0f, 0.0f);
    projectile.rotationSpeed = 90.0f;
    shooter->ThrowProjectile();
    Frames(50);  // one second
    EXPECT_NEAR(projectile.transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(projectile.transform().position().z, 10.0f, 1e-3f);
    const glm::quat target = platform::EulerToQuat(projectile.moveRotation);
    EXPECT_GT(std::abs(glm::dot(projectile.transform().rotation(), target)), 0.999f);
    const glm::vec3 spin = projectile.rotationObject->transform().localEulerAngles();
    EXPECT_NEAR(spin.x, 90.0f, 0.05f);
}

TEST_F(ProjectileTest, ReusedProjectileStartsHeldAgainWithAFreshRange) {
    ProjectileController& projectile = Hold();
    shooter->ThrowProjectile();
    Frames(5);
    projectile.Despawn();
    crowd->SetIncrementalMultiply(1, 2.0f);
    ProjectileController& again = Hold();
    EXPECT_EQ(&again, &projectile);
    EXPECT_FALSE(again.isMovable);
    EXPECT_FLOAT_EQ(again.distance, 22.0f);
    EXPECT_EQ(again.transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(again.rotationObject->transform().localEulerAngles(), glm::vec3(0.0f));
}

// Two targets in one step: the first takes the projectile back to the pool, the second finds
// nothing to take.
TEST_F(ProjectileTest, ContactFindsOnlyAProjectileStillOut) {
    ProjectileController& projectile = Hold();
    shooter->ThrowProjectile();
    platform::Contact contact = ContactWith(projectile.Object());
    EXPECT_EQ(ProjectileController::FromContact(contact), &projectile);
    projectile.Despawn();
    EXPECT_EQ(ProjectileController::FromContact(contact), nullptr);
    EXPECT_EQ(ProjectileController::FromContact(ContactWith(crowd->Object())), nullptr);
}

// Counts the projectiles that enter its trigger, as a door does.
class ProjectileCatcher : public platform::Component {
public:
    void OnTriggerEnter(const platform::Contact& contact) override {
        if (ProjectileController* p = ProjectileController::FromContact(contact)) {
            ++hits;
            p->Despawn();
        }
    }
    int hits = 0;
};

// Range 14 at 20 units a second: a door whose near face is within the range takes the hit at
// every frame rate, even when the frame that reaches the range overshoots it.
TEST_F(ProjectileTest, ATargetWithinTheRangeIsHitAtEveryFrameRate) {
    config->cfg.projectileLife = 14.0f;
    config->cfg.projectileSpeed = 20.0f;
    for (const float ahead : {13.7f, 13.9f, 14.1f}) {
        for (const float fps : {30.0f, 60.0f, 144.0f}) {
            SCOPED_TRACE(testing::Message() << "door " << ahead << " ahead at " << fps << " fps");
            auto& catcher = Make<ProjectileCatcher>(scene(), "Door", [&](ProjectileCatcher& c) {
                auto& box = c.Object().AddComponent<platform::BoxCollider>();
                box.SetIsTrigger(true);
                box.SetSize({3.0f, 3.0f, 0.3f});
                c.transform().SetPosition({0.0f, 0.0f, ahead});
            });
            Frames(1);
            ProjectileController& projectile = Hold();
            shooter->ThrowProjectile();
            engine.RunFor(1.5f, 1.0f / fps);
            EXPECT_EQ(catcher.hits, 1);
            EXPECT_FALSE(pool().IsSpawned(projectile.Object()));
            scene().Destroy(catcher.Object());
            Frames(1);
        }
    }
}

}  // namespace
}  // namespace shooting_testing
