#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

class CollectTubeController;
class SpawnManager;

/// A jelly target built of pieces: every hit, whatever its power, shakes the jelly and
/// releases one piece worth 1 lb; the jelly disappears with its last piece.
class BigJellyController : public platform::Component {
public:
    /// The pieces still in the jelly, released from the front (set in the editor).
    std::vector<platform::Handle<platform::SceneObject>> jellyPieces;
    /// Chooses the landing points (set in the editor).
    platform::Handle<SpawnManager> spawnManager;
    /// The stage's collect tube, found at start.
    platform::Handle<CollectTubeController> collectTubeController;
    /// Number of pieces at start.
    int allPiecesCount = 0;
    /// Hits taken.
    int damageCount = 0;
    /// The jelly takes hits while true.
    bool isOpen = true;
    /// Strength of the rotation shake per axis, in degrees (set in the editor).
    glm::vec3 rotationTween{0.0f};
    /// Vibration count of the rotation shake (set in the editor).
    int rotationPower = 10;
    /// Strength of the position shake per axis (set in the editor).
    glm::vec3 positionTween{0.0f};
    /// Vibration count of the position shake (set in the editor).
    int positionPower = 10;

    /// Lbs one jelly piece is worth.
    static float CalculateJellyPeieceLBS() { return 1.0f; }

    /// Takes one hit (the power is not used): wobble, release a piece, shake.
    void Touch(float projectilePower);
    /// Releases the first piece of the list toward the collect tube.
    void SpawnLbs();
    /// Shakes the jelly, unless it is already shaking.
    void DamageEffect();

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(const platform::Contact& contact) override;

private:
    platform::Routine StartSequence();
};
