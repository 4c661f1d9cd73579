/*
 * Builds the end objects of one road under its spawn points, either on the spot or ahead of time
 * in a sleeping state, and hands them the road's health. One flag makes building a one-time step,
 * and a second tells the start hook whether finished objects still wait to be woken. Separate
 * helpers write the multiplier text, tint or pulse the road mesh, and measure it for a resting
 * point.
 */
#include "endgame/end_road_controller.h"

#include "economy/number_format.h"
#include "endgame/end_game_object_controller.h"
#include "endgame/template_measure.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace {

// Seconds for one way of the pulse, so white and back takes 0.6 s.
constexpr float kLeanColorTime = 0.3f;

}  // namespace

void EndRoadController::OnStart() {
    // A road whose objects were prepared and already woken also takes this branch; SpawnObjects
    // then returns at once, so no second set is made.
    if (!objectsAsleep_) {
        SpawnObjects();
        return;
    }
    WakeObjects();
}

void EndRoadController::WakeObjects() {
    if (!objectsAsleep_) return;
    objectsAsleep_ = false;
    for (const auto& point : spawnPointList) {
        if (platform::SceneObject* p = point.Get()) p->SetActive(true);
    }
    // Health is handed out again here, so a change of objectHealths since the preparation still
    // reaches the objects.
    UpdateHealths();
}

void EndRoadController::SpawnObjects() {
    if (objectsSpawned_ || !objectPrefab) return;
    // Set only after the template check: a call without a template leaves the road free to build
    // later.
    objectsSpawned_ = true;
    for (const auto& point : spawnPointList) {
        if (platform::SceneObject* parent = point.Get()) Make(*parent);
    }
    UpdateHealths();
}

// The same objects as SpawnObjects, made under spawn points put to sleep first.
void EndRoadController::PrepareObjects() {
    if (objectsSpawned_ || !objectPrefab) return;
    objectsAsleep_ = true;
    for (const auto& point : spawnPointList) {
        // The points must sleep before SpawnObjects runs, because Make activates each copy and
        // only an inactive parent then holds it back.
        if (platform::SceneObject* parent = point.Get()) parent->SetActive(false);
    }
    SpawnObjects();
}

void EndRoadController::Make(platform::SceneObject& point) {
    platform::SceneObject& copy = Object().scene().Instantiate(*objectPrefab, &point.transform());
    copy.transform().SetLocalPosition(glm::vec3(0.0f));
    // The copy's own flag is switched on even under a sleeping point, so waking the point is
    // enough to wake the copy.
    copy.SetActive(true);
    objectList.emplace_back(&copy);
}

void EndRoadController::UpdateHealths() {
    for (const auto& object : objectList) {
        platform::SceneObject* o = object.Get();
        auto* endObject = o ? o->GetComponent<EndGameObjectController>() : nullptr;
        if (!endObject) continue;
        // This overwrites the remaining health, so a call after hits puts the full amount back; it
        // does not close an object that has opened.
        endObject->objectHealth = static_cast<float>(objectHealths);
        endObject->UpdateHealth();
    }
}

void EndRoadController::UpdateMultiplyText() {
    if (platform::Text* text = multiplyText.Get()) {
        text->SetText("x " + NumberFormat::Integer(endroadIndex));
    }
}

void EndRoadController::ChangeColor(const glm::vec4& newColor) {
    platform::SceneObject* mesh = roadMeshObject.Get();
    auto* renderer = mesh ? mesh->GetComponent<platform::MeshRenderer>() : nullptr;
    if (renderer) renderer->material().SetColor(newColor);
}

void EndRoadController::LeanColor() {
    platform::SceneObject* mesh = roadMeshObject.Get();
    auto* renderer = mesh ? mesh->GetComponent<platform::MeshRenderer>() : nullptr;
    if (!renderer) return;
    // The pulse has no end of its own and may outlast the renderer, so the callbacks hold a handle
    // and test it on each use.
    platform::Handle<platform::MeshRenderer> target(renderer);
    platform::tween::ColorTo(
        *mesh, [target] { return target ? target->material().color() : glm::vec4(1.0f); },
        [target](glm::vec4 c) {
            if (target) target->material().SetColor(c);
        },
        glm::vec4(1.0f), kLeanColorTime)
        .SetEase(platform::tween::Ease::InOutSine)
        .SetLoops(-1, platform::tween::LoopType::Yoyo);
}

glm::vec3 EndRoadController::GetChairSpawnPoint() const {
    platform::Bounds road;
    if (const platform::SceneObject* mesh = roadMeshObject.Get()) road = endgame::MeshBounds(*mesh);
    float objectHeight = 0.0f;
    if (objectPrefab) {
        // The callback runs before MeasureTemplate returns, which is why it may write to a local
        // by reference. Each call builds and destroys a copy, so the result is better kept than
        // asked for every frame.
        endgame::MeasureTemplate(
            Object().scene(), *objectPrefab, [&objectHeight](platform::SceneObject& copy) {
                if (auto* renderer = copy.GetComponentInChildren<platform::MeshRenderer>(true)) {
                    objectHeight = renderer->bounds().size().y;
                }
            });
    }
    // Half the road's height leads from its middle to its surface, and half the object's height
    // lifts the object's own middle above that. A road 1 high and 10 long with an object 2 tall
    // gives (0, 1.5, 5).
    return glm::vec3(0.0f, road.size().y * 0.5f + objectHeight * 0.5f, road.size().z * 0.5f);
}
