#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"

class CollectTubeController;

/// One piece of a blob: hops out to its landing point and on into the collect tube, where it
/// adds the lbs a blob piece is worth.
class BlobPieceController : public platform::Component {
public:
    /// The tube the piece flies to, set by the blob just before the flight.
    platform::Handle<::CollectTubeController> CollectTubeController;

    /// Starts the flight by way of the landing point `startPosition`.
    void MoveStartPosition(const glm::vec3& startPosition);
};
