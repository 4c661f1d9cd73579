#pragma once

#include <vector>

#include "frame/non_persistent_singleton.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"

namespace platform {
class Animator;
class VirtualCamera;
}  // namespace platform

class CollectTubeController;
class FireHeadController;
class FormationController;
class StickmanController;

/// Owns the crowd as a whole: the first stickman, the three additive combat bonuses, weapon
/// swaps, the collecting stage's entry and exit, and the stage and final cameras.
class PlayerController : public Reusable::Singleton::NonPersistentSingleton<PlayerController> {
public:
    /// Raised after a combat bonus changed; every shooter refreshes.
    static inline platform::Action<> PlayerTouchDoorAction;
    /// Tells every stickman to start (true) or stop (false) attacking.
    static inline platform::Action<bool> MovementAnimationAction;

    /// Animation controller of the crowd object (no operation uses it).
    platform::Handle<platform::Animator> animator;
    /// End-game camera rig (no operation uses it).
    platform::Handle<platform::VirtualCamera> EndGameCamera;
    /// The last end road the crowd entered.
    platform::Handle<platform::SceneObject> lastEndRoad;
    /// The saved high score beat the board's last high score at the end.
    bool isNewHighScore = false;
    /// Where the leading stickman stands at the fire pipe during the stage.
    platform::Handle<platform::SceneObject> stickmanFiremanReference;
    /// The crowd's formation.
    platform::Handle<FormationController> formationController;
    /// One stickman template per weapon type, in weapon type order (set in the editor).
    std::vector<platform::TemplateRef> stickmans;
    /// The running camera (no operation switches it).
    platform::Handle<platform::SceneObject> cameraNormal;
    /// The stage camera: on in the stage, off after it.
    platform::Handle<platform::SceneObject> cameraStage2;
    /// The end-game camera: switched on at the final entry.
    platform::Handle<platform::SceneObject> cameraFinal;

    /// Bonus added to every projectile's travel distance.
    float FireRangeMultiply() const { return fireRangeMultiply_; }
    /// Bonus added to every stickman's attack speed.
    float FireRateMultiply() const { return fireRateMultiply_; }
    /// Bonus added to every projectile's power.
    float DamageMultiply() const { return damageMultiply_; }
    /// The crowd is in the collecting stage.
    bool IsStage() const { return isStage_; }
    /// The stickman made at the start of the level, or nullptr.
    StickmanController* firstStickman() const { return firstStickman_.Get(); }

    /// (Re)makes the waiting crowd: the first stickman from the stickman level of the upgrades
    /// and, of the same kind, the extra stickmen of the add-member upgrade.
    void SetFirstStickman();
    /// Adds `value` to a bonus: 0 fire rate, -1 damage, anything else fire range.
    void SetIncrementalMultiply(int index, float value);
    /// Swaps a stickman for a copy of the template `stickmans[index]` in the same place.
    void ChangeStickmanType(StickmanController* stickmanController, int index);
    /// Runs the stage entry sequence for the stage of this collect tube.
    void StickmanEnterStage(CollectTubeController* collectTubeController);
    /// Ends the stage (only the first call of a stage acts).
    void StickmanExit();
    /// Final camera and final sideways limits.
    void StickmanFinalEnter();
    /// Does nothing.
    void NewHighScoreCamera() {}

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void RemoveMember(StickmanController* member);
    StickmanController* MakeMember(int index);
    void StartAttack(bool isOpen);
    platform::Routine StartSequence();
    void MoveStageObjects(float t);

    float fireRangeMultiply_ = 0.0f;
    float fireRateMultiply_ = 0.0f;
    float damageMultiply_ = 0.0f;
    bool isStage_ = false;
    bool subscribed_ = false;
    platform::Handle<StickmanController> firstStickman_;
    std::vector<platform::Handle<StickmanController>> extraMembers_;
    platform::Handle<FireHeadController> currentFireHead_;
    platform::Handle<CollectTubeController> collectTubeController_;
};
