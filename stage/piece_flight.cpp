#include "stage/piece_flight.h"

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/render/liquid_volume.h"
#include "platform/tween/tween.h"
#include "stage/collect_tube_controller.h"

namespace tw = platform::tween;

// The tube's place and its liquid's are taken once, when the flight starts.
void FlyPieceToTube(platform::SceneObject& piece, CollectTubeController* tube,
                    const glm::vec3& startPosition, std::function<void()> onArrive) {
    platform::Transform& t = piece.transform();
    t.SetParent(nullptr, true);
    tw::Sequence flight = tw::NewSequence(piece);
    flight.Append(tw::Jump(t, startPosition, 2.0f, 1, 0.4f)).AppendInterval(0.15f);
    if (!tube) return;
    const glm::vec3 tubePos = tube->transform().position();
    platform::LiquidVolume* liquid = tube->cylinderLiquid.Get();
    const glm::vec3 liquidPos = liquid ? liquid->transform().position() : tubePos;
    const glm::vec3 lane(kTubeLaneX, startPosition.y, startPosition.z);
    const glm::vec3 laneEnd(kTubeLaneX, tubePos.y, tubePos.z - 2.0f);
    // Always at the lane speed, also for a tube that lies behind the landing point.
    const float slide = std::fabs(laneEnd.z - startPosition.z) / kTubeLaneSpeed;
    flight.Append(tw::Jump(t, lane, 3.0f, 1, 0.45f))
        .Append(tw::Move(t, laneEnd, slide))
        .Append(tw::Jump(t, liquidPos, 3.0f, 1, 0.65f))
        .AppendCallback(std::move(onArrive));
}
