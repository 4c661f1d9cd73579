/*
 * Advances two objects while movement is open: one along world z by a product of speed factors,
 * the other along local x by the finger's drag, held inside a pair of limits. Those limits do not
 * track the crowd by themselves; they change when SetCurrentClamp measures the members, so it has
 * to be called after the crowd's shape or the game state changes. Tweens that shift the sideways
 * object clear the flag that lets the sideways step run without a finger, and set it again on
 * completion.
 */
#include "run/player_movement_controller.h"

#include "frame/game_config_behaviour.h"
#include "platform/core/engine.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"

namespace {

const Reusable::Managers::GameConfig* Config() {
    return Reusable::Managers::GameConfigBehaviour::CurrentConfig();
}

FormationController* Formation() {
    PlayerController* crowd = PlayerController::Instance();
    return crowd ? crowd->formationController.Get() : nullptr;
}

}  // namespace

void PlayerMovementController::OnStart() {
    // The normal limits apply unadjusted until the first SetCurrentClamp that finds a member.
    currentClamp_ = movementNormalXlimit;
    GameManager::GameStartAction.Add(this, &PlayerMovementController::MovementOpen);
    // Lets OnDestroy remove the listener only if OnStart got as far as adding it.
    subscribed_ = true;
}

void PlayerMovementController::OnDestroy() {
    if (subscribed_)
        GameManager::GameStartAction.Remove(this, &PlayerMovementController::MovementOpen);
}

void PlayerMovementController::OnUpdate() {
    if (!isPlayerMovementOpen_) return;
    MoveForward();
    MoveHorizontal();
}

void PlayerMovementController::MovementOpen(bool isOpen) {
    isPlayerMovementOpen_ = isOpen;
    isHorizontalMoveOpen_ = isOpen;
}

void PlayerMovementController::MoveForward() {
    platform::SceneObject* forward = ForwardMovementObject.Get();
    const auto* cfg = Config();
    if (!forward || !cfg) return;
    // The factors multiply, so a stage factor of 0 halts the crowd whatever the booster says. With
    // speed 5, booster 2, the other factors 1 and a frame of 0.02 s, the step is 0.2.
    const float step = cfg->playerMovementSpeed * boosterMultiply_ * endGameFinalMultiply_ *
                       stageSpeedMultiply_ * engine().time().deltaTime();
    platform::Transform& t = forward->transform();
    t.SetPosition(t.position() + glm::vec3(0.0f, 0.0f, 1.0f) * step);
}

void PlayerMovementController::MoveHorizontal() {
    GameManager* manager = GameManager::Instance();
    platform::SceneObject* sideways = HorizontalMovementObject.Get();
    const auto* cfg = Config();
    if (!sideways || !cfg) return;
    const bool touched = manager && manager->IsTouched;
    if (!touched && !isHorizontalMoveOpen_) return;
    const float drag = manager ? manager->Diff.x : 0.0f;
    platform::Transform& t = sideways->transform();
    glm::vec3 local = t.localPosition();
    // The clamp below runs even with zero drag, so narrowed limits pull the object in at the next
    // step. With limits of -2 and 2, x at 1.5 and a scaled drag of 1, 2.5 becomes 2.
    float x = local.x + drag * (cfg->playerSensitivity * stageDragSensMultiply_);
    // The minimum is tested first, so it wins if the limits ever cross.
    if (x < currentClamp_[0]) {
        x = currentClamp_[0];
    } else if (x > currentClamp_[1]) {
        x = currentClamp_[1];
    }
    local.x = x;
    t.SetLocalPosition(local);
}

// Leftmost and rightmost world x of the members; ties keep the earlier member.
bool PlayerMovementController::CrowdSpan(float& leftmost, float& rightmost) const {
    FormationController* formation = Formation();
    if (!formation) return false;
    bool found = false;
    for (const auto& member : formation->activeStickmans) {
        StickmanController* stickman = member.Get();
        // Members whose handle is empty are skipped; if none is left, the method returns false and
        // its outputs must not be used.
        if (!stickman) continue;
        const float x = stickman->transform().position().x;
        if (!found) {
            leftmost = rightmost = x;
            found = true;
        } else if (x < leftmost) {
            leftmost = x;
        } else if (x > rightmost) {
            rightmost = x;
        }
    }
    return found;
}

void PlayerMovementController::SetCurrentClamp() {
    float leftmost = 0.0f;
    float rightmost = 0.0f;
    // Without members the old limits stay in force. Success also means the formation exists, which
    // is why it is used unchecked below.
    if (!CrowdSpan(leftmost, rightmost)) return;
    FormationController* formation = Formation();
    platform::SceneObject* target = formation->StageTarget.Get();
    const float centre = target ? target->transform().position().x : 0.0f;
    PlayerController* crowd = PlayerController::Instance();
    if (crowd && crowd->IsStage()) {
        currentClamp_ = movementStageXlimit;
    } else {
        // Shifts each limit by how far the outermost member stands from the centre, so the crowd's
        // edge stops at the limit. With normal limits of -2 and 2, centre 0 and members from -0.5
        // to 1, the result is -1.5 and 1.
        currentClamp_[0] = movementNormalXlimit[0] + centre - leftmost;
        currentClamp_[1] = movementNormalXlimit[1] + centre - rightmost;
    }
    GameManager* manager = GameManager::Instance();
    // Tested last so that the final limits replace whichever pair was chosen above.
    if (manager && manager->IsFinalState()) {
        currentClamp_[0] = movementFinalXlimit[0] + centre - leftmost;
        currentClamp_[1] = movementFinalXlimit[1] + centre - rightmost;
    }
}

void PlayerMovementController::TweenHorizontalX(float target, float time, bool thenClamp) {
    platform::SceneObject* sideways = HorizontalMovementObject.Get();
    if (!sideways) return;
    isHorizontalMoveOpen_ = false;
    // The tween can outlast this component, so the callback holds a handle and checks it instead
    // of using a bare pointer.
    platform::Handle<PlayerMovementController> self(this);
    platform::tween::LocalMoveX(sideways->transform(), target, time).OnComplete([self, thenClamp] {
        if (!self) return;
        self->isHorizontalMoveOpen_ = true;
        if (thenClamp) self->SetCurrentClamp();
    });
}

void PlayerMovementController::MoveZero(float time) {
    TweenHorizontalX(0.0f, time, false);
}

void PlayerMovementController::StageChangeSmoothForClamp() {
    float smallest = 0.0f;
    float largest = 0.0f;
    platform::SceneObject* sideways = HorizontalMovementObject.Get();
    if (!sideways || !CrowdSpan(smallest, largest)) return;
    const float h = sideways->transform().localPosition().x;
    // With members from -1 to 1 and the object at 1.8, it slides to 1 and the limits are then
    // recomputed. An object already within the span gets no tween, and its limits stay as they
    // are.
    if (h > largest) {
        TweenHorizontalX(largest, 0.25f, true);
    } else if (h < smallest) {
        TweenHorizontalX(smallest, 0.25f, true);
    }
}

void PlayerMovementController::OnBooster(float multiply) {
    // Dropping the pending reset makes each call extend the boost: calls at 0 s and 0.06 s end it
    // at 0.16 s, not 0.1 s.
    CancelInvoke("BoosterNormal");
    boosterMultiply_ = multiply;
    Invoke("BoosterNormal", 0.1f, [this] { BoosterNormal(); });
}

void PlayerMovementController::BoosterNormal() {
    boosterMultiply_ = 1.0f;
}

void PlayerMovementController::BackMove() {
    backMoveMultiply_ = -2.5f;
    // Stops the previous easing so that two tweens do not write the same factor.
    backTween_.Kill(false);
    const auto* cfg = Config();
    platform::Handle<PlayerMovementController> self(this);
    backTween_ = platform::tween::FromTo(Object(), -2.0f, 1.0f, 0.35f, [self](float value) {
        if (self) self->backMoveMultiply_ = value;
    });
    backTween_.SetDelay(cfg ? cfg->backMoveTime : 0.0f);
}

void PlayerMovementController::PlayerEndEndGame() {
    const auto* cfg = Config();
    // No method of this class sets the factor back to 1, so the change lasts as long as the
    // component.
    if (cfg) endGameFinalMultiply_ = cfg->endGameSpeedMultiply;
}
