// Shared set-up for the shooting tests: an engine with the tuning holder, a game manager, the
// crowd owner (under a forward mover, with a kinematic body) and helpers for contacts.
#pragma once

#include <gtest/gtest.h>

#include "frame/game_config_behaviour.h"
#include "platform/core/contact.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "support/game_test_fixture.h"

namespace shooting_testing {

using game_testing::Make;

/// Stickman type records used by the tests: the knife throws by animation, the pistol by time.
inline constexpr int kThrower = 0;
inline constexpr int kTimed = 3;

/// Base fixture: tuning, game manager and the crowd owner.
class ShootingTest : public game_testing::GameTest {
protected:
    ShootingTest() {
        auto& cfg = MakeConfig();
        cfg.projectileLife = 20.0f;
        cfg.projectileSpeed = 10.0f;
        cfg.StickmenData = {{"Knife", 2.0f, 1.5f, true},
                            {"Star", 1.0f, 1.0f, true},
                            {"Axe", 1.0f, 3.0f, true},
                            {"Pistol", 2.0f, 2.0f, false}};
        manager = &Make<GameManager>(scene(), "GameManager");
        forward = &scene().CreateObject("Forward");
        crowd = &Make<PlayerController>(scene(), "Crowd", nullptr, &forward->transform());
        crowdBody = &crowd->Object().AddComponent<platform::Rigidbody>();
        crowdBody->SetIsKinematic(true);
        crowdBody->SetUseGravity(false);
    }

    platform::ObjectPool& pool() { return engine.GetOrAddSystem<platform::ObjectPool>(); }

    /// A trigger contact as the physics world reports it for `other`.
    static platform::Contact ContactWith(platform::SceneObject& other,
                                         platform::Rigidbody* body = nullptr) {
        platform::Contact c;
        c.otherObject = &other;
        c.otherBody = body;
        return c;
    }

    GameManager* manager = nullptr;
    platform::SceneObject* forward = nullptr;
    PlayerController* crowd = nullptr;
    platform::Rigidbody* crowdBody = nullptr;
};

}  // namespace shooting_testing
