/*
 * Animates a stack of money pieces, with a hop of the front piece on a hit and a physical drop of
 * the pieces on opening.
 */
#include "endgame/moneys_controller.h"

#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"

namespace {

// Height of the first piece's hop, in the stack's local units.
constexpr float kHopHeight = 0.25f;

}  // namespace

void MoneysController::Damage() {
    if (moneys.empty()) return;
    platform::SceneObject* first = moneys.front().Get();
    // A hop started in mid-air would take the raised height as its resting place, so hits during a
    // hop are ignored.
    if (!first || platform::tween::IsTweening(*first)) return;
    platform::tween::LocalMoveY(first->transform(), kHopHeight, time)
        .SetEase(tweenType)
        .SetLoops(1, platform::tween::LoopType::Yoyo);
}

void MoneysController::Explosion() {
    for (const auto& piece : moneys) {
        platform::SceneObject* o = piece.Get();
        auto* body = o ? o->GetComponent<platform::Rigidbody>() : nullptr;
        if (!body) continue;
        // The body must turn dynamic first, as a kinematic one does not respond to impulses.
        body->SetIsKinematic(false);
        body->AddImpulse(glm::vec3(0.0f, -force, 0.0f));
    }
    if (platform::SceneObject* effect = partical.Get()) effect->SetActive(false);
}
