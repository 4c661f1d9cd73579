#include "shooting/wall_obstacle.h"

#include "platform/core/scene_object.h"
#include "platform/render/animator.h"
#include "platform/tween/tween.h"
#include "run/player_controller.h"

namespace tw = platform::tween;

namespace Obstacles {

const int WallObstacle::Fall = platform::Animator::StringToHash("Fall");

// Only the crowd object as a whole wears the wall down: single stickmen carry no rigid body of
// their own and no PlayerController.
void WallObstacle::OnTriggerEnter(const platform::Contact& contact) {
    platform::SceneObject* other = contact.otherObject;
    if (!contact.otherBody || !other || isObsDisabled) return;
    if (!other->GetComponent<PlayerController>()) return;
    ++currentHealth;
    if (platform::Transform* mover = other->transform().parent()) {
        tw::LocalMoveZ(*mover, mover->localPosition().z - kPushBack, kPushSeconds)
            .SetEase(tw::Ease::OutSine);
    }
    if (currentHealth >= health) {
        if (platform::Animator* a = animator.Get()) a->SetTrigger(Fall);
        isObsDisabled = true;
    }
}

}  // namespace Obstacles
