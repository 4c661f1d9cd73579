#pragma once

#include <array>

#include "frame/non_persistent_singleton.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tween.h"

/// Moves the crowd: pushes the forward object along world z every frame and slides the
/// sideways object after the finger, within limits that follow the crowd's width and place.
class PlayerMovementController
    : public Reusable::Singleton::NonPersistentSingleton<PlayerMovementController> {
public:
    /// A [minimum, maximum] pair of local x limits.
    using Limits = std::array<float, 2>;

    /// Moved forward in world space.
    platform::Handle<platform::SceneObject> ForwardMovementObject;
    /// Moved sideways along its parent's x axis; other parts read it as the player's position.
    platform::Handle<platform::SceneObject> HorizontalMovementObject;
    /// Local x limits on the normal track for a crowd of no width (set in the editor).
    Limits movementNormalXlimit{-2.0f, 2.0f};
    /// Local x limits in the end game for a crowd of no width (set in the editor).
    Limits movementFinalXlimit{-2.0f, 2.0f};
    /// Local x limits in the collecting stage, used as they are (set in the editor).
    Limits movementStageXlimit{-2.0f, 2.0f};

    /// Forward and sideways movement run.
    bool IsPlayerMovementOpen() const { return isPlayerMovementOpen_; }
    /// Factor on forward speed: 1 normally, 0 in the collecting stage.
    float StageSpeedMultiply() const { return stageSpeedMultiply_; }
    void SetStageSpeedMultiply(float value) { stageSpeedMultiply_ = value; }
    /// Factor on sideways sensitivity: 1 normally, the stage value in the collecting stage.
    float StageDragSensMultiply() const { return stageDragSensMultiply_; }
    void SetStageDragSensMultiply(float value) { stageDragSensMultiply_ = value; }
    /// The limits in force (index 0 minimum, index 1 maximum); the normal ones from the first
    /// frame on.
    const Limits& currentClamp() const { return currentClamp_; }
    /// Whether the sideways step also runs with no finger down (false while a recentring runs).
    bool isHorizontalMoveOpen() const { return isHorizontalMoveOpen_; }
    /// Factor on forward speed while a booster lasts.
    float boosterMultiply() const { return boosterMultiply_; }
    /// Knock-back factor driven by BackMove.
    float backMoveMultiply() const { return backMoveMultiply_; }
    /// Factor on forward speed after the end game is over.
    float endGameFinalMultiply() const { return endGameFinalMultiply_; }

    /// Recentres the sideways object on local x 0 over `time` seconds.
    void MoveZero(float time);
    /// Recomputes the sideways limits from the crowd's spread and place.
    void SetCurrentClamp();
    /// Brings the sideways object back inside the crowd's span after the stage.
    void StageChangeSmoothForClamp();
    /// Multiplies forward speed by `multiply` until 0.1 s after the last call.
    void OnBooster(float multiply);
    /// Ends the booster.
    void BoosterNormal();
    /// Starts the knock-back factor's easing back.
    void BackMove();
    /// Slows the crowd down once the end game is over.
    void PlayerEndEndGame();

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void MovementOpen(bool isOpen);
    void MoveForward();
    void MoveHorizontal();
    bool CrowdSpan(float& leftmost, float& rightmost) const;
    void TweenHorizontalX(float target, float time, bool thenClamp);

    Limits currentClamp_{-2.0f, 2.0f};
    bool isPlayerMovementOpen_ = false;
    bool isHorizontalMoveOpen_ = true;
    bool isGameFinsihed_ = false;
    bool subscribed_ = false;
    float stageSpeedMultiply_ = 1.0f;
    float stageDragSensMultiply_ = 1.0f;
    float endGameFinalMultiply_ = 1.0f;
    float backMoveMultiply_ = 1.0f;
    float boosterMultiply_ = 1.0f;
    platform::tween::Tween backTween_;
    platform::tween::Tween boosterTween_;
};
