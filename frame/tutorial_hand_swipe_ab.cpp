/*
 * Moves the hand along its waypoints in a loop. StartTutorial puts it on the first one and resets
 * the state; OnUpdate then steps toward the current waypoint, and once the index passes the last
 * one it only counts the rest time until StartTutorial runs again.
 */
#include "frame/tutorial_hand_swipe_ab.h"

#include <glm/gtx/norm.hpp>

#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"

namespace Reusable::Utils {

namespace {

// Moves `from` toward `to` by at most `step`, landing exactly on `to` when closer.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float step) {
    const glm::vec3 delta = to - from;
    const float distance = glm::length(delta);
    // The zero check keeps the division below from running on a zero length, even with a negative
    // step.
    if (distance <= step || distance == 0.0f) return to;
    return from + delta / distance * step;
}

}  // namespace

void TutorialHandSwipeAB::OnStart() {
    renderer_ = Object().GetComponent<platform::MeshRenderer>();
    // Hidden until StartTutorial finds waypoints, so without them no hand shows.
    if (renderer_) renderer_->SetEnabled(false);
    shouldMove = false;
    StartTutorial();
}

glm::vec3 TutorialHandSwipeAB::WaypointPosition(int index) const {
    const auto& waypoint = waypoints[static_cast<std::size_t>(index)];
    return waypoint ? waypoint->transform().position() : glm::vec3(0.0f);
}

void TutorialHandSwipeAB::StartTutorial() {
    if (waypoints.empty()) {
        engine().log().Warning("Please provide waypoints to TutorialHand!");
        return;
    }
    transform().SetPosition(WaypointPosition(0) + followOffset);
    // The hand already stands on waypoint 0. With a single waypoint, index 1 equals the count and
    // the rest begins at once.
    currentWaypointIndex = 1;
    timer = 0.0f;
    waypointCount = static_cast<int>(waypoints.size());
    shouldMove = true;
    if (renderer_) renderer_->SetEnabled(true);
}

void TutorialHandSwipeAB::DisableTutorial() {
    shouldMove = false;
    Object().SetActive(false);
}

void TutorialHandSwipeAB::OnUpdate() {
    if (!shouldMove) return;
    const float dt = engine().time().deltaTime();
    if (currentWaypointIndex >= waypointCount) {
        timer += dt;
        if (timer >= delayBeforeRestart) StartTutorial();
        return;
    }
    // Waypoints are read every frame, so a moving waypoint carries the path with it.
    currentTargetPosition = WaypointPosition(currentWaypointIndex);
    const glm::vec3 here = transform().position();
    // Both sides are squared, so the hand arrives within about 0.14 units (0.14 * 0.14 is roughly
    // 0.02).
    if (glm::distance2(here, currentTargetPosition + followOffset) < ArriveSqrDistance) {
        ++currentWaypointIndex;
        if (currentWaypointIndex >= waypointCount) return;
        currentTargetPosition = WaypointPosition(currentWaypointIndex);
    }
    const glm::vec3 goal = currentTargetPosition + followOffset;
    transform().SetPosition(MoveTowards(here, goal, movementSpeed * dt));
}

}  // namespace Reusable::Utils
