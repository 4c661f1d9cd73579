#include "endgame/end_of_line.h"

#include "endgame/end_game_object_controller.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "shooting/projectile_controller.h"

// Only a runner that left by the far face counts: projectiles fly on beyond it, despawned ones
// (inactive) and destroyed ones leave from wherever they were, and nothing else on the run-out
// moves along it. Made no earlier than that, the stop changes nothing for a crowd that stops on
// a road.
void EndOfLine::OnTriggerExit(const platform::Contact& contact) {
    if (stop || !contact.self || !contact.other || !contact.otherObject) return;
    if (!contact.self->isTrigger() || !contact.otherObject->activeInHierarchy()) return;
    if (ProjectileController::FromContact(contact)) return;
    if (contact.other->bounds().center().z <= contact.self->bounds().max.z) return;
    MakeStop(*contact.self);
}

// A trigger from the far face on, as high as the watched one; it is never open and lets
// projectiles through, so it only ever takes stickmen.
void EndOfLine::MakeStop(const platform::Collider& face) {
    const platform::Aabb watched = face.bounds();
    platform::SceneObject& object = Object().scene().CreateObject("EndOfLine");
    object.transform().SetPosition(
        glm::vec3(watched.center().x, watched.center().y, watched.max.z + kDepth * 0.5f));
    auto& box = object.AddComponent<platform::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize(glm::vec3(kHalfWidth * 2.0f, watched.size().y, kDepth));
    object.AddComponent<EndGameObjectController>().lineEnd = true;
    stop = &object;
}
