/*
 * Keeps the crowd's membership and takes it through the run, the stage and the final stretch.
 * Members are instantiated from the stickmans templates, while FormationController hands out slots
 * and holds the member list, so making, swapping and removing members here is mirrored there. A
 * routine builds the waiting crowd shortly after the start and then subscribes to the game start.
 * Entering and leaving a stage are a pair guarded by isStage_: the first changes the movement
 * multipliers and the second sets them back to 1.
 */
#include "run/player_controller.h"

#include <algorithm>

#include "economy/incremental_manager.h"
#include "economy/upgrade_manager.h"
#include "feedback/haptic_manager.h"
#include "frame/game_config_behaviour.h"
#include "platform/core/block_allocator.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_effect.h"
#include "platform/tween/tween.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_movement_controller.h"
#include "run/stickman_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/fire_head_controller.h"
#include "stage/stage2_controller.h"

namespace tw = platform::tween;

namespace {

// How long a weapon swap takes: the old model shrinks away while the new one grows in.
constexpr float kSwapSeconds = 0.5f;

// The result can be null; callers then use zero for times and 1 for the drag multiplier.
const Reusable::Managers::GameConfig* Config() {
    return Reusable::Managers::GameConfigBehaviour::CurrentConfig();
}

void SetActive(const platform::Handle<platform::SceneObject>& object, bool active) {
    if (platform::SceneObject* o = object.Get()) o->SetActive(active);
}

// A stickman that has handed its place to its replacement leaves the crowd: it must not react
// to the track any more (a death would free the slot its replacement now stands in).
void DisableColliders(platform::SceneObject& object) {
    platform::BlockVector<platform::Collider*> colliders;  // the engine's blocks, not the system's
    object.AppendComponentsInChildren<platform::Collider>(colliders, true);
    for (platform::Collider* collider : colliders) collider->SetEnabled(false);
}

}  // namespace

// The crowd's callbacks are static: a new scene's crowd starts them afresh, so no listener of
// the previous scene is left behind.
void PlayerController::OnCreate() {
    PlayerTouchDoorAction.Clear();
    MovementAnimationAction.Clear();
    NonPersistentSingleton<PlayerController>::OnCreate();
}

void PlayerController::OnStart() {
    StartRoutine(StartSequence());
}

void PlayerController::OnDestroy() {
    // If the crowd is destroyed during the routine's opening wait, nothing was added yet and there
    // is nothing to remove.
    if (subscribed_) GameManager::GameStartAction.Remove(this, &PlayerController::StartAttack);
}

platform::Routine PlayerController::StartSequence() {
    // The wait is shorter than GameManager's 0.1 s start lock, so when both start together the
    // crowd normally exists and listens before a press can start the run.
    co_await platform::WaitSeconds{0.05f};
    SetFirstStickman();
    GameManager::GameStartAction.Add(this, &PlayerController::StartAttack);
    subscribed_ = true;
}

void PlayerController::RemoveMember(StickmanController* member) {
    if (!member) return;
    Object().scene().Destroy(member->Object());
    // The recorded parent tells the formation which slot to free; without one the member leaves
    // the list and no slot is released.
    if (FormationController* formation = formationController.Get()) {
        formation->DeletePoint(
            member, member->currentParent ? &member->currentParent->transform() : nullptr);
    }
}

// A copy of the template `index` in the lowest free slot of the formation.
StickmanController* PlayerController::MakeMember(int index) {
    // The index is not checked here, so callers must pass one inside stickmans.
    platform::SceneObject& copy = Object().scene().Instantiate(*stickmans[index]);
    StickmanController* stickman = copy.GetComponent<StickmanController>();
    FormationController* formation = formationController.Get();
    if (!stickman || !formation) return stickman;
    // GetPoint both reserves the slot and enrols the member. When no slot is free, the copy is
    // returned without a parent and is not in the member list.
    platform::Transform* slot = formation->GetPoint(stickman);
    stickman->currentParent = slot ? &slot->Object() : nullptr;
    if (!slot) return stickman;
    copy.transform().SetParent(slot, false);
    copy.transform().SetLocalPosition(glm::vec3(0.0f));
    return stickman;
}

// The waiting crowd: the first stickman of the stickman level and the add-member upgrade's
// extra stickmen of the same kind. Made again whole, so the first one keeps the lowest slot.
void PlayerController::SetFirstStickman() {
    for (auto it = extraMembers_.rbegin(); it != extraMembers_.rend(); ++it)
        RemoveMember(it->Get());
    extraMembers_.clear();
    RemoveMember(firstStickman_.Get());
    IncrementalManager* upgrades = IncrementalManager::instance();
    const int level = upgrades ? upgrades->GetStickmanLevel() : 1;
    engine().log().Info("IncrementalManager.instance.GetStickmanLevel(): {}", level);
    // The old crowd is already gone at this point. The check must come before the clamp below,
    // whose upper bound would be -1 for an empty list.
    if (stickmans.empty()) return;
    // Levels count from 1 and templates from 0. With three templates, level 1 gives index 0, level
    // 5 gives index 2, and level 0 is raised from -1 to 0.
    const int index = std::clamp(std::min(level, static_cast<int>(stickmans.size())) - 1, 0,
                                 static_cast<int>(stickmans.size()) - 1);
    firstStickman_ = MakeMember(index);
    const int extra = UpgradeManager::ExtraMembers();
    for (int i = 0; i < extra; ++i) extraMembers_.emplace_back(MakeMember(index));
}

void PlayerController::SetIncrementalMultiply(int index, float value) {
    // Values add up rather than multiply: two calls with 0.1 raise the field by 0.2. Index 0 is
    // the fire rate, -1 the damage, and any other index the range.
    if (index == 0) {
        fireRateMultiply_ += value;
    } else if (index == -1) {
        damageMultiply_ += value;
    } else {
        fireRangeMultiply_ += value;
    }
    // Raised after the sum has changed, so listeners that read the multipliers get the new value.
    PlayerTouchDoorAction.Invoke();
}

void PlayerController::ChangeStickmanType(StickmanController* oldStickman, int index) {
    if (!oldStickman || index < 0 || index >= static_cast<int>(stickmans.size())) return;
    // Two doors side by side both report a stickman in one physics step: replace it only once.
    if (oldStickman->IsReplaced()) return;
    platform::SceneObject& copy = Object().scene().Instantiate(*stickmans[index]);
    StickmanController* fresh = copy.GetComponent<StickmanController>();
    if (!fresh) return;
    fresh->SetAttack(true);
    // The place comes from the old stickman's actual transform parent, not from its recorded
    // currentParent, and the new currentParent is set from it below.
    platform::Transform* slot = oldStickman->transform().parent();
    copy.transform().SetParent(slot, false);
    copy.transform().SetLocalPosition(glm::vec3(0.0f));
    if (FormationController* formation = formationController.Get()) {
        // This changes the member list alone. The slot's free flag stays false, so no other
        // newcomer can take the slot while both models stand in it.
        formation->OverRidePoint(oldStickman, fresh);
    }
    if (platform::Transform* model = fresh->model()) model->SetLocalScale(glm::vec3(0.0f));
    fresh->currentParent = slot ? &slot->Object() : nullptr;
    if (platform::ParticleEffect* effect = fresh->changeParticle.Get()) effect->Play();

    // From here on, a second report for the same stickman returns at the IsReplaced check above.
    oldStickman->MarkReplaced();
    fresh->MarkSwapReplacement(*oldStickman);
    platform::SceneObject& old = oldStickman->Object();
    DisableColliders(old);
    // The old object may be destroyed before the tween completes; the handle then yields null,
    // where a captured reference would dangle.
    platform::Handle<platform::SceneObject> oldHandle(&old);
    tw::Sequence swap = tw::NewSequence(old);
    // The growth is joined to the shrink, so the two run side by side and the swap takes 0.5 s
    // rather than 1 s.
    if (platform::Transform* oldModel = oldStickman->model())
        swap.Append(tw::Scale(*oldModel, 0.0f, kSwapSeconds));
    if (platform::Transform* newModel = fresh->model())
        swap.Join(tw::Scale(*newModel, 1.0f, kSwapSeconds));
    swap.OnComplete([oldHandle] {
        if (platform::SceneObject* o = oldHandle.Get()) o->scene().Destroy(*o);
    });
    if (General::HapticManager* haptics = General::HapticManager::instance())
        haptics->HeavyImpact();
}

void PlayerController::StickmanEnterStage(CollectTubeController* tube) {
    // Once one report has opened the stage, further ones are ignored until StickmanExit clears the
    // flag.
    if (isStage_ || !tube) return;
    collectTubeController_ = tube;
    isStage_ = true;
    const auto* cfg = Config();
    const float t = cfg ? cfg->StickmanMoveFirePipeTime : 0.0f;
    PlayerMovementController* movement = PlayerMovementController::Instance();
    if (movement) {
        movement->SetStageSpeedMultiply(0.0f);
        movement->SetStageDragSensMultiply(cfg ? cfg->StageDragSensMultiply : 1.0f);
    }
    FormationController* formation = formationController.Get();
    StickmanController* leader = nullptr;
    // The leader is the member at the front of the list, and a replacement inherits that place
    // through OverRidePoint. With an empty crowd it stays null and the stage still opens.
    if (formation && !formation->activeStickmans.empty())
        leader = formation->activeStickmans.front().Get();
    if (leader) leader->MoveToFirePipe(t);
    if (formation) {
        for (const auto& member : formation->activeStickmans) {
            // The whole crowd is marked as out of the gang, the leader included.
            if (StickmanController* s = member.Get()) s->InTheGang = false;
        }
    }
    MoveStageObjects(t);
    if (movement) movement->MoveZero(t);
    MovementAnimationAction.Invoke(false);
    currentFireHead_ = tube->FireHead;
    if (FireHeadController* head = currentFireHead_.Get()) {
        head->SetCollectTubeLbsValue(tube->currentLbs());
        platform::SceneObject* anchor = leader ? leader->StickmanFireHeadReference.Get() : nullptr;
        head->FirstHeadMoveToStickman(anchor ? &anchor->transform() : nullptr, 0.1f);
    }
    SetActive(cameraStage2, true);
    if (movement) movement->SetCurrentClamp();
}

// Sequence A advances the crowd's movement object; sequence B brings the creator tubes in and
// drops them.
void PlayerController::MoveStageObjects(float t) {
    // With t = 0.5, d = 0.2 and a = 1, the rig waits 0.5 s and moves for 1.2 s, while the tubes
    // wait 0.7 s and move for 1 s. Both cover 6.75 and finish at 1.7 s; the tubes then drop to y
    // -1.5 within 0.25 s.
    const auto* cfg = Config();
    const float a = cfg ? cfg->StageActionTime : 0.0f;
    const float d = cfg ? cfg->StageActionDelayTime : 0.0f;
    if (PlayerMovementController* movement = PlayerMovementController::Instance()) {
        platform::Transform& rig = movement->transform();
        // The goal z is computed now, not after the interval, so it relies on the rig staying put
        // meanwhile; StickmanEnterStage has already set the stage speed multiplier to 0.
        tw::NewSequence(rig.Object())
            .AppendInterval(t)
            .Append(tw::MoveZ(rig, rig.position().z + 6.75f, a + d));
    }
    // Uses the tube stored by StickmanEnterStage, which must therefore be set before this call.
    CollectTubeController* tube = collectTubeController_.Get();
    Stage2Controller* stage = tube ? tube->stage2Controller.Get() : nullptr;
    platform::SceneObject* tubes = stage ? stage->CreatorTubes.Get() : nullptr;
    if (!tubes) return;
    platform::Transform& row = tubes->transform();
    tw::NewSequence(*tubes)
        .AppendInterval(t + d)
        .Append(tw::MoveZ(row, row.position().z + 6.75f, a))
        .Append(tw::MoveY(row, -1.5f, 0.25f).SetEase(tw::Ease::InBack));
}

void PlayerController::StickmanExit() {
    // Several members may report the exit, but the first call alone drops the fire head and closes
    // the stage.
    if (!isStage_) return;
    isStage_ = false;
    if (FireHeadController* head = currentFireHead_.Get()) head->FireHeadDrop();
    PlayerMovementController* movement = PlayerMovementController::Instance();
    if (movement) {
        movement->SetStageSpeedMultiply(1.0f);
        movement->SetStageDragSensMultiply(1.0f);
    }
    SetActive(cameraStage2, false);
    if (movement) movement->StageChangeSmoothForClamp();
    // The stored tube is not cleared on exit; the next stage entry overwrites it.
    CollectTubeController* tube = collectTubeController_.Get();
    if (Stage2Controller* stage = tube ? tube->stage2Controller.Get() : nullptr)
        stage->CloseStage2();
}

void PlayerController::StickmanFinalEnter() {
    // GameManager::PlayerEnterFinal calls this behind its own once-only guard, so there is none
    // here.
    SetActive(cameraFinal, true);
    if (PlayerMovementController* movement = PlayerMovementController::Instance()) {
        movement->SetCurrentClamp();
    }
}

void PlayerController::StartAttack(bool isOpen) {
    // Passes the game start signal on to the animation listeners: true when the run starts, false
    // when the level ends. StickmanEnterStage sends false through the same action.
    MovementAnimationAction.Invoke(isOpen);
}
