#include "shooting/door_type2_controller.h"

#include <string>
#include <vector>

#include "content/templates/run_templates.h"
#include "content/templates/shooting_templates.h"
#include "feedback/haptic.h"
#include "feedback/haptic_manager.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/image.h"
#include "run/formation_controller.h"
#include "run/stickman_controller.h"
#include "shooting/player_shoot_controller.h"
#include "shooting/projectile_controller.h"
#include "shooting_fixture.h"

namespace shooting_testing {
namespace {

using Gun = DoorType2Controller::DoorGunType;

// The crowd owner gets the real stickman templates and a formation of a few slots at the
// crowd's origin, so a weapon swap runs as in a level.
class WeaponDoorTest : public ShootingTest {
protected:
    WeaponDoorTest() {
        RunFor(0.1f);  // the crowd's own first stickman is not wanted here
        crowd->stickmans = content::CrowdStickmanTemplates();
        formation = &Make<FormationController>(
            scene(), "Formation",
            [this](FormationController& f) {
                for (int i = 0; i < 4; ++i) {
                    const std::string name = "Slot" + std::to_string(i);
                    f.formationPositionsEmpty.emplace_back(
                        &scene().CreateObject(name, &f.transform()));
                }
            },
            &crowd->transform());
        crowd->formationController = formation;
    }

    DoorType2Controller& MakeDoor(Gun type, float lock) {
        auto& object = scene().Instantiate(*content::WeaponDoorTemplate(type, lock));
        Frames(1);
        return *object.GetComponent<DoorType2Controller>();
    }
    StickmanController& Member(content::StickmanKind kind = content::StickmanKind::Knife) {
        auto& copy = scene().Instantiate(*content::StickmanTemplate(kind));
        auto* stickman = copy.GetComponent<StickmanController>();
        platform::Transform* slot = formation->GetPoint(stickman);
        stickman->currentParent = &slot->Object();
        copy.transform().SetParent(slot, false);
        return *stickman;
    }
    ProjectileController& Flying() {
        auto& object = pool().Spawn(content::ProjectileTemplate(content::StickmanKind::Knife),
                                    glm::vec3(0.0f, 1.0f, -5.0f));
        auto& projectile = *object.GetComponent<ProjectileController>();
        projectile.MoveOpen();
        return projectile;
    }
    int StickmenAlive() {
        return static_cast<int>(scene().FindObjectsOfType<StickmanController>().size());
    }

    FormationController* formation = nullptr;
};

TEST_F(WeaponDoorTest, HitsFillTheBarAndTheThirdUnlocks) {
    DoorType2Controller& door = MakeDoor(Gun::Axe, 10.0f);
    EXPECT_EQ(door.doorIndex, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(door.gunInfosParent[static_cast<std::size_t>(i)]->activeSelf(), i == 2) << i;
    platform::Image* bar = door.ProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    const float bars[] = {0.4f, 0.8f, 1.0f};
    for (int hit = 0; hit < 3; ++hit) {
        EXPECT_TRUE(door.isDoorFirstState) << "before hit " << hit + 1;
        ProjectileController& projectile = Flying();
        config->cfg.StickmenData[0].Power = 4.0f;
        door.OnTriggerEnter(ContactWith(projectile.Object()));
        EXPECT_FALSE(pool().IsSpawned(projectile.Object()));
        EXPECT_NEAR(bar->fillAmount(), bars[hit], 1e-6f);
    }
    EXPECT_FALSE(door.isDoorFirstState);
    EXPECT_FLOAT_EQ(door.mainValue, -2.0f);
}

// A door set up with no lock is still locked until the first projectile; that hit unlocks it
// and the bar stays empty.
TEST_F(WeaponDoorTest, LockOfZeroOrLessOpensOnTheFirstHitWithAnEmptyBar) {
    for (float lock : {0.0f, -2.0f}) {
        DoorType2Controller& door = MakeDoor(Gun::Star, lock);
        EXPECT_TRUE(door.isDoorFirstState) << lock;
        door.Damage(1.0f);
        EXPECT_FALSE(door.isDoorFirstState) << lock;
        EXPECT_EQ(door.ProgressBar()->fillAmount(), 0.0f) << lock;
    }
}

TEST_F(WeaponDoorTest, LockedDoorIgnoresStickmenAndOpenDoorLetsProjectilesThrough) {
    DoorType2Controller& door = MakeDoor(Gun::Pistol, 1.0f);
    StickmanController& walker = Member();
    door.OnTriggerEnter(ContactWith(walker.Object()));
    EXPECT_EQ(formation->activeStickmans.front().Get(), &walker);

    door.Damage(1.0f);
    ProjectileController& projectile = Flying();
    door.OnTriggerEnter(ContactWith(projectile.Object()));
    EXPECT_TRUE(pool().IsSpawned(projectile.Object()));
    EXPECT_FLOAT_EQ(door.mainValue, 0.0f);

    door.OnTriggerEnter(ContactWith(walker.Object()));
    StickmanController* replaced = formation->activeStickmans.front().Get();
    ASSERT_NE(replaced, &walker);
    EXPECT_EQ(replaced->stickmanType, 3);
}

// The replacement appears inside the door; walking on through it must not swap it again on
// every physics step. A stickman that already has the door's weapon is still replaced.
TEST_F(WeaponDoorTest, EveryStickmanEnteringIsSwappedOnce) {
    DoorType2Controller& door = MakeDoor(Gun::Knife, 1.0f);
    door.Damage(1.0f);
    Member(content::StickmanKind::Knife);
    Member(content::StickmanKind::Axe);
    Frames(1);
    RunFor(0.2f);  // ten physics steps with both stickmen inside the door
    EXPECT_EQ(StickmenAlive(), 4);
    for (const auto& member : formation->activeStickmans) EXPECT_EQ(member->stickmanType, 0);
    RunFor(0.5f);  // the swapped-out stickmen shrink away and go
    EXPECT_EQ(StickmenAlive(), 2);
}

// Two open doors side by side: a stickman inside both is reported by both in one step. Each door
// swaps it at most once, and the crowd settles instead of being traded back and forth.
TEST_F(WeaponDoorTest, TwoOpenDoorsSideBySideSettleWithoutTrading) {
    DoorType2Controller& knives = MakeDoor(Gun::Knife, 1.0f);
    DoorType2Controller& pistols = MakeDoor(Gun::Pistol, 1.0f);
    knives.Damage(1.0f);
    pistols.Damage(1.0f);
    Member(content::StickmanKind::Axe);
    Member(content::StickmanKind::Star);
    Frames(1);
    RunFor(1.2f);  // every swap has run and every replaced stickman has gone
    ASSERT_EQ(formation->activeStickmans.size(), 2u);
    EXPECT_EQ(StickmenAlive(), 2);
    std::vector<StickmanController*> settled;
    for (const auto& member : formation->activeStickmans) {
        ASSERT_TRUE(member);
        EXPECT_TRUE(member->stickmanType == 0 || member->stickmanType == 3);
        settled.push_back(member.Get());
    }
    RunFor(1.0f);  // still standing in both doors
    EXPECT_EQ(StickmenAlive(), 2);
    for (std::size_t i = 0; i < settled.size(); ++i) {
        EXPECT_EQ(formation->activeStickmans[i].Get(), settled[i]) << "traded again";
    }
}

// Two doors one behind the other, closer than a swap lasts: the crowd walks out of the first
// and into the second, and the second door's weapon is the one it keeps.
TEST_F(WeaponDoorTest, DoorsOneBehindTheOtherBothSwap) {
    DoorType2Controller& knives = MakeDoor(Gun::Knife, 1.0f);
    DoorType2Controller& pistols = MakeDoor(Gun::Pistol, 1.0f);
    pistols.transform().SetPosition({0.0f, 0.0f, 1.8f});
    knives.Damage(1.0f);
    pistols.Damage(1.0f);
    crowd->transform().SetPosition({0.0f, 0.0f, -1.0f});
    Member(content::StickmanKind::Axe);
    Frames(1);
    crowd->transform().SetPosition({0.0f, 0.0f, 0.0f});  // into the knife door
    RunFor(0.1f);
    EXPECT_EQ(formation->activeStickmans.front()->stickmanType, 0);
    crowd->transform().SetPosition({0.0f, 0.0f, 1.8f});  // 0.1 s later, into the pistol door
    RunFor(0.1f);
    EXPECT_EQ(formation->activeStickmans.front()->stickmanType, 3);
}

// Each hit on the lock plays the particles and buzzes medium; a hit that lands during the pulse
// still counts.
TEST_F(WeaponDoorTest, EveryHitPlaysTheParticlesAndBuzzes) {
    Make<Reusable::Singleton::Haptic>(scene(), "Haptic");
    Make<General::HapticManager>(scene(), "HapticManager");
    DoorType2Controller& door = MakeDoor(Gun::Axe, 10.0f);
    platform::HapticService::Shared().headless()->Clear();
    EXPECT_FALSE(door.healParticle->isPlaying());
    door.Damage(2.0f);
    EXPECT_TRUE(door.healParticle->isPlaying());
    RunFor(0.04f);
    door.healParticle->Stop();
    door.Damage(2.0f);
    EXPECT_TRUE(door.healParticle->isPlaying());
    EXPECT_NEAR(door.ProgressBar()->fillAmount(), 0.4f, 1e-6f);
    EXPECT_EQ(Pulses(),
              std::vector<platform::HapticFeedback>(2, platform::HapticFeedback::MediumImpact));
}

}  // namespace
}  // namespace shooting_testing
