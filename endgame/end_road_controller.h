#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"

namespace platform {
class Text;
}  // namespace platform

/// One end road of the run-out: its number, the health of its end objects, its multiplier text,
/// and the end objects it makes at its spawn points.
class EndRoadController : public platform::Component {
public:
    /// The road's number (1, 2, 3 ...), given by the creator.
    int endroadIndex = 0;
    /// Health for every end object of this road, given by the creator.
    int objectHealths = 0;
    /// Set the first time the crowd enters this road, so that each road counts once.
    bool isPlayerEnter = false;
    /// Shows "x " followed by endroadIndex.
    platform::Handle<platform::Text> multiplyText;
    /// The road's visible mesh.
    platform::Handle<platform::SceneObject> roadMeshObject;
    /// The end object template (carries an EndGameObjectController).
    platform::TemplateRef objectPrefab;
    /// Where the end objects go, in order.
    std::vector<platform::Handle<platform::SceneObject>> spawnPointList;
    /// The end objects made, in spawn-point order.
    std::vector<platform::Handle<platform::SceneObject>> objectList;

    /// Makes one end object at every spawn point and hands them their health (once per road).
    void SpawnObjects();
    /// Makes the end objects ahead of time, asleep under their spawn points (no hooks run, no
    /// collider joins the physics world) with their health; the road's start wakes them.
    void PrepareObjects();
    /// Wakes the end objects made ahead of time (in spawn-point order, as if made now) and hands
    /// them their health; nothing when none sleep.
    void WakeObjects();
    /// Whether the road has made its end objects.
    bool objectsSpawned() const { return objectsSpawned_; }
    /// Gives every end object the health objectHealths and refreshes its health text.
    void UpdateHealths();
    /// Writes "x " followed by endroadIndex into multiplyText.
    void UpdateMultiplyText();
    /// Colours the road's own instance of its mesh material.
    void ChangeColor(const glm::vec4& newColor);
    /// Pulses the road's colour to white and back without end.
    void LeanColor();
    /// A point resting on top of the middle of the road, in the road's local space.
    glm::vec3 GetChairSpawnPoint() const;

    /// Makes the end objects before the road's first frame, or wakes those made ahead of time
    /// that nothing woke yet.
    void OnStart() override;

private:
    void Make(platform::SceneObject& point);

    bool objectsSpawned_ = false;
    bool objectsAsleep_ = false;
};
