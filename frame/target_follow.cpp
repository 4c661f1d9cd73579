#include "frame/target_follow.h"

namespace Reusable::Utils {

void TargetFollow::OnStart() {
    startingYPosition = transform().position().y;
}

void TargetFollow::OnUpdate() {
    if (!followTarget) return;
    glm::vec3 position = followTarget->transform().position() + followOffset;
    if (keepStartingYPosition) position.y = startingYPosition;
    transform().SetPosition(position);
}

void TargetFollow::OnSettingsChanged() {
    // A designer moving the offset sees the result at once, without the height rule.
    if (followTarget) transform().SetPosition(followTarget->transform().position() + followOffset);
}

}  // namespace Reusable::Utils
