#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"

class CollectTubeController;

/// One piece of a jelly: wobbles with its own jelly mesh physics and flies into the collect
/// tube when released.
class JellyPieceController : public platform::Component {
public:
    /// The tube the piece flies to, set by the jelly just before the flight.
    platform::Handle<::CollectTubeController> CollectTubeController;

    /// Hands the piece's own mesh holder to its jelly physics.
    void JellyPhysicsOpen();
    /// Starts the flight by way of `startPosition`; the tube gets `lbs` on arrival.
    void MoveStartPosition(const glm::vec3& startPosition, float lbs);

    void OnStart() override;

private:
    float lbs_ = 0.0f;  // what the tube gets when the piece arrives
};
