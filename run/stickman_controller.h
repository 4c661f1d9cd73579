#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace platform {
class Animator;
class ParticleEffect;
}  // namespace platform

class PlayerShootController;
class ObstacleController;

/// One member of the crowd: its animations, its shooter's switch, its contacts with the track,
/// death, landing from a creator tube, and the walks to the fire pipe and back to its slot.
class StickmanController : public platform::Component {
public:
    /// Weapon type number; indexes GameConfig StickmenData (set in the editor).
    int stickmanType = 0;
    /// Where the fire head attaches when this stickman leads at the fire pipe.
    platform::Handle<platform::SceneObject> StickmanFireHeadReference;
    /// Runs with the crowd in its slot; false from stage entry until it has started back.
    bool InTheGang = false;
    /// Its formation slot.
    platform::Handle<platform::SceneObject> currentParent;
    /// Played when this stickman replaces another one.
    platform::Handle<platform::ParticleEffect> changeParticle;

    /// Made by a creator tube and not yet returned to the crowd.
    bool isNewCreate() const { return isNewCreate_; }
    /// True once this stickman has died.
    bool isDead() const { return isDead_; }
    /// True once a weapon swap has replaced this stickman (it goes when the swap ends).
    bool IsReplaced() const { return isReplaced_; }
    /// Marks this stickman as replaced by a weapon swap.
    void MarkReplaced() { isReplaced_ = true; }
    /// Marks this stickman as the replacement of `replaced` in a weapon swap.
    void MarkSwapReplacement(StickmanController& replaced) { replacedStickman_ = &replaced; }
    /// The stickman this one replaced in a weapon swap, while that one is still shrinking away
    /// (nullptr otherwise): weapon doors follow this to recognise their own replacements.
    StickmanController* replacedStickman() const { return replacedStickman_.Get(); }
    /// The animation controller found on creation.
    platform::Animator* animator() const { return animator_.Get(); }
    /// The shooter found on creation.
    PlayerShootController* playerShootController() const { return shooter_.Get(); }
    /// The model (first child), which weapon swaps scale.
    platform::Transform* model() const;

    /// Attack on or off; a lone stickman shows no run pose and keeps a projectile ready.
    void SetAttack(bool isOpen);
    /// Loses this stickman: it leaves the crowd and stays where it fell.
    void Death();
    /// Lands a stickman just made by a creator tube and enrols it in the formation.
    void SetCreateStickmanForTube(const glm::vec3& createPosition, const glm::vec3& jumpPosition);
    /// Walks the leader to the fire pipe over `time` seconds.
    void MoveToFirePipe(float time);
    /// Walks back to its slot after the stage (new stickmen after 1.4 s of real time).
    void MoveToGang();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnTriggerEnter(const platform::Contact& contact) override;

private:
    platform::Routine ReturnAfter(float realSeconds);
    void ReturnToGang();
    void HitClosedEndObject();
    void HitObstacle(ObstacleController& obstacle);
    void SetBool(const char* name, bool value);

    platform::Handle<platform::Animator> animator_;
    platform::Handle<PlayerShootController> shooter_;
    bool isNewCreate_ = false;
    bool isDead_ = false;
    bool listening_ = false;
    bool isReplaced_ = false;
    platform::Handle<StickmanController> replacedStickman_;
};
