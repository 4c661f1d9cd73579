#pragma once

#include <functional>
#include <glm/glm.hpp>

namespace platform {
class SceneObject;
}  // namespace platform

class CollectTubeController;

/// World x of the lane along which released pieces slide toward the collect tube.
inline constexpr float kTubeLaneX = -3.5f;
/// Speed of the slide along the tube lane, world units per second.
inline constexpr float kTubeLaneSpeed = 20.0f;

/// Flies a released piece into its collect tube: detaches it, jumps it to its landing point,
/// waits, hops to the tube lane, slides along it and jumps into the tube's liquid; then calls
/// `onArrive` (while the piece still exists). Without a tube the piece stays where it lands.
void FlyPieceToTube(platform::SceneObject& piece, CollectTubeController* tube,
                    const glm::vec3& startPosition, std::function<void()> onArrive);
