/*
 * Turns projectile hits into a changing door value and hands that value to the crowd when a
 * stickman enters. Start-up colours and labels the door; each projectile contact then runs the
 * damage path, which updates the value before the colour that depends on it. The first stickman
 * contact passes on the bonus and closes the door, after which further contacts are ignored.
 */
#include "shooting/door_type1_controller.h"

#include "economy/number_format.h"
#include "feedback/haptic_manager.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"
#include "shooting/projectile_controller.h"

namespace tw = platform::tween;

namespace {

void SetText(const platform::Handle<platform::Text>& text, std::string value) {
    if (platform::Text* t = text.Get()) t->SetText(std::move(value));
}

void Paint(const platform::Handle<platform::Renderer>& renderer, int slot, const glm::vec4& c) {
    platform::Renderer* r = renderer.Get();
    // A renderer with fewer materials than expected just misses that colour, for example a panel
    // without an overlay.
    if (r && slot < r->materialCount()) r->material(slot).SetColor(c);
}

}  // namespace

std::string_view DoorType1Controller::Caption(DoorType type) {
    switch (type) {
        case DoorType::FireRate:
            return "Fire Rate";
        case DoorType::FireRange:
            return "Fire Range";
        case DoorType::Damage:
            return "Damage";
    }
    return "";
}

int DoorType1Controller::GetValueTypeForPlayer() const {
    switch (doorType) {
        case DoorType::FireRate:
            return 0;
        case DoorType::FireRange:
            return 1;
        case DoorType::Damage:
            return -1;
    }
    // Reached only when doorType holds a number outside the enum; the door then counts as fire
    // range.
    return 1;
}

void DoorType1Controller::OnStart() {
    SetColor();
    SetCanvas();
}

void DoorType1Controller::SetCanvas() {
    SetText(headerText, std::string(Caption(doorType)));
    SetText(multiplyText, NumberFormat::PlusOneDecimal(multiplyValue));
    SetText(mainValueText, NumberFormat::PlusOneDecimal(mainValue));
}

void DoorType1Controller::SetColor() {
    const bool green = mainValue >= 0.0f;
    const glm::vec4 solid = green ? greenColor : redColor;
    const glm::vec4 alpha = green ? greenAlphaColor : redAlphaColor;
    Paint(doorIc, 0, solid);
    Paint(doorIc, 1, alpha);
    Paint(doorStick1, 0, solid);
    Paint(doorStick2, 0, solid);
    platform::ParticleEffect* particle = healParticle.Get();
    if (!particle) return;
    particle->SetStartColor(solid);
    if (particle->transform().childCount() == 0) return;
    platform::SceneObject& child = particle->transform().GetChild(0)->Object();
    if (auto* inner = child.GetComponent<platform::ParticleEffect>()) inner->SetStartColor(solid);
}

// Several stickmen can enter in the same physics step: the first closes the door, and the rest
// find it closed.
void DoorType1Controller::OnTriggerEnter(const platform::Contact& contact) {
    if (!isDoorOpen || !contact.otherObject) return;
    if (ProjectileController* projectile = ProjectileController::FromContact(contact)) {
        Damage(projectile->Power());
        projectile->Despawn();
    } else if (contact.otherObject->GetComponent<StickmanController>()) {
        // With no crowd the bonus is lost, but the door still closes. A value of 30 gives 30 / 15
        // = 2.
        if (PlayerController* crowd = PlayerController::Instance())
            crowd->SetIncrementalMultiply(GetValueTypeForPlayer(), GetValueForPlayer());
        CloseTheDoor();
    }
}

void DoorType1Controller::Damage(float power) {
    if (platform::ParticleEffect* particle = healParticle.Get()) particle->Play();
    // Must come before SetColor, which reads the sign: a door at -0.5 hit for 1 becomes 0.5 and
    // turns green on that same hit.
    AddValue(power);
    SetColor();
    ScaleEffect();
    if (General::HapticManager* haptics = General::HapticManager::instance())
        haptics->MediumImpact();
}

void DoorType1Controller::AddValue(float power) {
    // A negative multiplyValue makes hits lower the door: 10 with a step of -1 and power 2 drops
    // to 8.
    mainValue += multiplyValue * power;
    SetText(mainValueText, NumberFormat::PlusOneDecimal(mainValue));
}

void DoorType1Controller::ScaleEffect() {
    // The target is a multiple of the current scale, so a pulse begun during another would enlarge
    // an already enlarged door.
    if (tw::IsTweening(Object())) return;
    tw::Scale(transform(), transform().localScale() * 1.15f, 0.1f)
        .SetLoops(1, tw::LoopType::Yoyo)
        .SetEase(tw::Ease::Linear);
}

void DoorType1Controller::CloseTheDoor() {
    if (General::HapticManager* haptics = General::HapticManager::instance())
        haptics->HeavyImpact();
    // This flag alone stops further contacts if the object has no box collider to switch off.
    isDoorOpen = false;
    if (auto* box = Object().GetComponent<platform::BoxCollider>()) box->SetEnabled(false);
    tw::MoveY(transform(), -1.0f, 0.4f).SetEase(tw::Ease::InBack);
    // The delay outlasts the 0.4 s sinking move, so the door is not removed halfway down.
    Object().scene().Destroy(Object(), 1.0f);
}
