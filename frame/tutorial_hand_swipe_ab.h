#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace platform {
class MeshRenderer;
}

namespace Reusable::Utils {

/// A hand model that shows the swipe gesture: it glides through a chain of waypoints, rests at
/// the last one and starts over.
class TutorialHandSwipeAB : public platform::Component {
public:
    /// Squared distance within which a waypoint counts as reached.
    static constexpr float ArriveSqrDistance = 0.02f;

    /// Hand speed, world units per second.
    float movementSpeed = 5.0f;
    /// Seconds the hand rests at the last waypoint before starting over.
    float delayBeforeRestart = 2.5f;
    /// Added to every waypoint position.
    glm::vec3 followOffset{0.0f};
    /// The path, in order (the objects whose positions are followed).
    std::vector<platform::Handle<platform::SceneObject>> waypoints;
    /// The hand is running.
    bool shouldMove = false;
    /// Number of waypoints at the last start.
    int waypointCount = 0;
    /// The waypoint being approached.
    int currentWaypointIndex = 0;
    /// Seconds spent resting at the end.
    float timer = 0.0f;
    /// World position of the waypoint being approached (without the offset).
    glm::vec3 currentTargetPosition{0.0f};

    /// Places the hand at the first waypoint and starts it (warns when there are none).
    void StartTutorial();
    /// Stops the hand and hides its object.
    void DisableTutorial();

    void OnStart() override;
    void OnUpdate() override;

private:
    glm::vec3 WaypointPosition(int index) const;

    platform::Handle<platform::MeshRenderer> renderer_;
};

}  // namespace Reusable::Utils
