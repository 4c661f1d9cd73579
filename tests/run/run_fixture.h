// Shared set-up for the run and crowd tests: an engine with the tuning holder, the level event
// hub, the game manager and the crowd rig of the real levels.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "content/templates/run_templates.h"
#include "frame/game_config_behaviour.h"
#include "frame/game_flow_actions.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/player_movement_controller.h"
#include "run/stickman_controller.h"
#include "support/game_test_fixture.h"

namespace run_testing {

using game_testing::Make;

/// Base fixture: tuning, hub, game manager with an orthographic camera, and helpers.
class RunTest : public game_testing::GameTest {
protected:
    RunTest() {
        auto& cfg = MakeConfig();
        cfg.playerMovementSpeed = 5.0f;
        cfg.playerSensitivity = 1.0f;
        cfg.StickmanMoveFirePipeTime = 0.3f;
        cfg.StageDragSensMultiply = 0.5f;
        cfg.StageActionTime = 1.0f;
        cfg.StageActionDelayTime = 0.2f;
        cfg.endGamaMoneyValue = 5.0f;
        cfg.StickmenData.resize(5);
        MakeHub();
        camera = &Make<platform::Camera>(scene(), "OrtoCam", [](platform::Camera& c) {
            c.SetOrthographic(true);
            c.SetOrthographicSize(5.0f);
        });
        camera->transform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
        manager = &Make<GameManager>(scene(), "GameManager",
                                     [this](GameManager& m) { m.OrtoCam = camera; });
    }

    /// Copies the crowd rig into the scene and finds its parts.
    void MakeRig(const content::CrowdRigSettings& settings = {}) {
        platform::SceneObject& rig = scene().Instantiate(*content::CrowdRigTemplate(settings));
        movement = rig.GetComponent<PlayerMovementController>();
        crowd = rig.GetComponentInChildren<PlayerController>(true);
        formation = crowd->formationController.Get();
    }
    /// The rig plus its first stickman (made 0.05 s after the first frame).
    void MakeRigWithFirstStickman(const content::CrowdRigSettings& settings = {}) {
        MakeRig(settings);
        RunFor(0.08f);
    }
    /// A stickman of a kind, enrolled in the formation in the next free slot.
    StickmanController& Enrol(content::StickmanKind kind = content::StickmanKind::Knife) {
        platform::SceneObject& copy = scene().Instantiate(*content::StickmanTemplate(kind));
        auto* stickman = copy.GetComponent<StickmanController>();
        platform::Transform* slot = formation->GetPoint(stickman);
        stickman->currentParent = &slot->Object();
        copy.transform().SetParent(slot, false);
        return *stickman;
    }
    /// A free stickman (not a member) standing at a world position.
    StickmanController& Loose(const glm::vec3& position) {
        platform::SceneObject& copy =
            scene().Instantiate(*content::StickmanTemplate(content::StickmanKind::Knife));
        copy.transform().SetPosition(position);
        return *copy.GetComponent<StickmanController>();
    }
    /// Lifts the start lock and starts the run with a touch.
    void StartRun() {
        RunFor(0.12f);
        manager->TouchDown();
        manager->TouchUp();
    }

    platform::Camera* camera = nullptr;
    GameManager* manager = nullptr;
    PlayerMovementController* movement = nullptr;
    PlayerController* crowd = nullptr;
    FormationController* formation = nullptr;
};

}  // namespace run_testing
