/*
 * Carries one crowd member from creation to death: it follows the attack broadcast, reacts to what
 * it touches on the track, leaves for the fire pipe and returns to its place. The stage trip
 * depends on order: MoveToFirePipe hangs the member under the pipe, MoveToGang detaches it and
 * waits, and ReturnToGang hangs it under currentParent, which must be set by then. Death takes the
 * member out of the formation, ends its track reactions and drops its subscription. The
 * formation's member count steers several of these steps, so when it is read matters.
 */
#include "run/stickman_controller.h"

#include <cmath>

#include "endgame/end_game_creator.h"
#include "endgame/end_game_object_controller.h"
#include "endgame/high_score_tabela.h"
#include "feedback/haptic_manager.h"
#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/tween/tween.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/player_movement_controller.h"
#include "shooting/obstacle_controller.h"
#include "shooting/player_shoot_controller.h"
#include "stage/stage2_controller.h"
#include "stage/stage_changer.h"

namespace tw = platform::tween;

namespace {

FormationController* Formation() {
    PlayerController* crowd = PlayerController::Instance();
    return crowd ? crowd->formationController.Get() : nullptr;
}

// Also 0 when there is no crowd or formation, which callers cannot tell from an empty crowd.
int MemberCount() {
    FormationController* formation = Formation();
    return formation ? formation->GetActiveStickman() : 0;
}

}  // namespace

platform::Transform* StickmanController::model() const {
    return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

void StickmanController::OnCreate() {
    // Looked up at creation so that both are in place before OnStart asks the shooter for a
    // projectile.
    animator_ = Object().GetComponentInChildren<platform::Animator>(true);
    shooter_ = Object().GetComponentInChildren<PlayerShootController>(true);
}

void StickmanController::OnStart() {
    PlayerController::MovementAnimationAction.Add(this, &StickmanController::SetAttack);
    listening_ = true;
    if (PlayerShootController* shooter = shooter_.Get()) shooter->CreateProjectile();
}

void StickmanController::OnDestroy() {
    // Runs for a member that already went through Death() as well, so the shooter can get this
    // call twice.
    if (PlayerShootController* shooter = shooter_.Get()) shooter->Death();
    // Death() may have unsubscribed already; the flag keeps the removal from being repeated.
    if (listening_)
        PlayerController::MovementAnimationAction.Remove(this, &StickmanController::SetAttack);
    listening_ = false;
}

void StickmanController::SetBool(const char* name, bool value) {
    if (platform::Animator* a = animator_.Get()) a->SetBool(name, value);
}

void StickmanController::SetAttack(bool isOpen) {
    SetBool("Run", !isOpen);
    SetBool("Attack", isOpen);
    PlayerShootController* shooter = shooter_.Get();
    if (shooter) {
        shooter->SetAttack(isOpen, stickmanType);
        shooter->SetIsCreateProjectileOpen(isOpen);
    }
    // A lone member is treated differently: even with isOpen false, Run goes true and then false,
    // Attack stays false, and projectile creation is switched back on.
    if (MemberCount() != 1) return;
    SetBool("Run", false);
    if (shooter) {
        shooter->SetIsCreateProjectileOpen(true);
        shooter->CreateProjectile();
    }
}

// The first component found on the other object decides; a dead stickman lies where it fell
// and no longer reacts to the track.
void StickmanController::OnTriggerEnter(const platform::Contact& contact) {
    platform::SceneObject* other = contact.otherObject;
    if (!other || isDead_) return;
    if (auto* changer = other->GetComponent<StageChanger>()) {
        // Other changer types end the handling here; the remaining component checks are not tried
        // for them.
        if (changer->stageType != StageChanger::StageType::Enter) return;
        Stage2Controller* stage = changer->stage2Controller.Get();
        PlayerController* crowd = PlayerController::Instance();
        if (crowd && stage) crowd->StickmanEnterStage(stage->CollectTubeController.Get());
        changer->PlayerEnter();
    } else if (auto* obstacle = other->GetComponent<ObstacleController>()) {
        HitObstacle(*obstacle);
    } else if (auto* endObject = other->GetComponent<EndGameObjectController>()) {
        // An open end object pays out, while a closed one costs this member its life.
        if (endObject->IsOpen()) {
            endObject->EarnMoney();
        } else {
            HitClosedEndObject();
        }
    } else if (other->GetComponent<EndGameCreator>()) {
        if (GameManager* manager = GameManager::Instance()) manager->PlayerEnterFinal();
    }
}

// Obstacles spare the last stickman, except on a level that can be lost: there the crowd can
// empty, and the game manager decides what an empty crowd means.
void StickmanController::HitObstacle(ObstacleController& obstacle) {
    GameManager* manager = GameManager::Instance();
    const bool canFail = manager && manager->CanFail();
    // With two members the one hit dies; a single one is spared unless the level can be lost, and
    // the obstacle closes in every case. The count is read again after Death() because DeletePoint
    // has run in between.
    if (MemberCount() >= 2 || canFail) {
        Death();
        if (manager && MemberCount() == 0) manager->CrowdEmptied();
    }
    obstacle.CloseObstacle();
}

void StickmanController::HitClosedEndObject() {
    Death();
    // Unlike an obstacle, a closed end object kills even the last member. The level ends only with
    // the death that leaves nobody, so earlier ones stop here.
    if (MemberCount() > 0) return;
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    manager->LevelEnd(true);
    HighScoreTabela* board = manager->currentHighScoreTabela();
    EndGameCreator* creator = manager->currentEndGameCreator();
    if (board && creator) {
        // Measures along z alone, ignoring sideways offset: a creator at z 200 and a member at z
        // 235 give 35, and so would a member at 165.
        const float meter = std::fabs(creator->transform().position().z - transform().position().z);
        board->HighScore(meter, false);
    }
}

void StickmanController::Death() {
    // Comes first, while the member is still counted, so the last one passes through the
    // lone-member branch that reopens projectile creation. The shooter's Death follows later for
    // that reason.
    SetAttack(false);
    if (FormationController* formation = Formation()) {
        // Needs the slot the member stands in, so it must run before the parent is cleared below.
        formation->DeletePoint(this, transform().parent());
    }
    transform().SetParent(nullptr, true);
    isDead_ = true;
    if (platform::Animator* a = animator_.Get()) a->SetTrigger("Death");
    if (PlayerShootController* shooter = shooter_.Get()) shooter->Death();
    // Without this, the next attack broadcast would set the dead member's animation flags and
    // start its shooter again.
    if (listening_)
        PlayerController::MovementAnimationAction.Remove(this, &StickmanController::SetAttack);
    listening_ = false;
    if (General::HapticManager* haptics = General::HapticManager::instance()) haptics->Fail();
}

void StickmanController::SetCreateStickmanForTube(const glm::vec3& createPosition,
                                                  const glm::vec3& jumpPosition) {
    transform().SetPosition(createPosition);
    SetBool("Jump", true);
    platform::Handle<StickmanController> self(this);
    tw::Jump(transform(), jumpPosition, 2.0f, 1, 0.75f).OnComplete([self] {
        if (self) self->SetBool("Jump", false);
    });
    if (PlayerShootController* shooter = shooter_.Get()) shooter->CreateProjectile();
    FormationController* formation = Formation();
    platform::Transform* slot = formation ? formation->GetPoint(this) : nullptr;
    // The slot is only remembered here; the member is hung under it later, in ReturnToGang.
    currentParent = slot ? &slot->Object() : nullptr;
    // Makes MoveToGang wait 1.4 s for this member, where an older one gets a wait of 0;
    // ReturnToGang clears it, so the delay applies to one return.
    isNewCreate_ = true;
}

void StickmanController::MoveToFirePipe(float time) {
    PlayerController* crowd = PlayerController::Instance();
    platform::SceneObject* pipe = crowd ? crowd->stickmanFiremanReference.Get() : nullptr;
    // Must precede the move: the target is local zero, which is the pipe's own position only once
    // the pipe is the parent.
    if (pipe) transform().SetParent(&pipe->transform(), true);
    tw::LocalMove(transform(), glm::vec3(0.0f), time);
    SetBool("Fire", true);
    if (PlayerShootController* shooter = shooter_.Get()) {
        shooter->DeleteProjectile();
        shooter->SetIsCreateProjectileOpen(false);
    }
}

// The wait belongs to this stickman: if the scene is replaced meanwhile the routine dies with
// the stickman and never touches the old scene.
void StickmanController::MoveToGang() {
    // A member already back is left alone; otherwise it would be pulled out of its slot again.
    if (InTheGang) return;
    transform().SetParent(nullptr, true);
    StartRoutine(ReturnAfter(isNewCreate_ ? 1.4f : 0.0f));
}

platform::Routine StickmanController::ReturnAfter(float realSeconds) {
    co_await platform::WaitRealSeconds{realSeconds};
    ReturnToGang();
}

void StickmanController::ReturnToGang() {
    platform::SceneObject* slot = currentParent.Get();
    if (slot) transform().SetParent(&slot->transform(), true);
    tw::LocalMove(transform(), glm::vec3(0.0f), 1.4f).OnComplete([] {
        // Limits are measured from member positions, so they are recomputed on arrival; doing it
        // earlier would measure this member on its way. Every returning member does this, and the
        // last to arrive settles the result.
        if (PlayerMovementController* movement = PlayerMovementController::Instance()) {
            movement->SetCurrentClamp();
        }
    });
    // Each returning member makes this call, so StickmanExit has to cope with repeats within one
    // stage.
    if (PlayerController* crowd = PlayerController::Instance()) crowd->StickmanExit();
    tw::Rotate(transform(), glm::vec3(0.0f), 0.25f, tw::RotateMode::PerAxis);
    SetAttack(true);
    InTheGang = true;
    isNewCreate_ = false;
    SetBool("Fire", false);
}
