#include "shooting/door_type2_controller.h"

#include <algorithm>

#include "feedback/haptic_manager.h"
#include "platform/render/particle_effect.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "run/formation_controller.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"
#include "shooting/projectile_controller.h"

namespace tw = platform::tween;

platform::Image* DoorType2Controller::ProgressBar() const {
    if (doorIndex < 0 || doorIndex >= static_cast<int>(gunInfosParent.size())) return nullptr;
    platform::SceneObject* group = gunInfosParent[static_cast<std::size_t>(doorIndex)].Get();
    if (!group || group->transform().childCount() < 2) return nullptr;
    return group->transform().GetChild(1)->Object().GetComponent<platform::Image>();
}

void DoorType2Controller::OnStart() {
    firstMainValue = mainValue;
    doorIndex = static_cast<int>(doorType);
    if (doorIndex < static_cast<int>(gunInfosParent.size())) {
        if (platform::SceneObject* group =
                gunInfosParent[static_cast<std::size_t>(doorIndex)].Get())
            group->SetActive(true);
    }
    SetCanvas();
}

void DoorType2Controller::SetCanvas() {
    if (platform::Image* bar = ProgressBar()) bar->SetFillAmount(0.0f);
}

void DoorType2Controller::OnTriggerEnter(const platform::Contact& contact) {
    if (!isDoorOpen || !contact.otherObject) return;
    if (isDoorFirstState) {
        if (ProjectileController* projectile = ProjectileController::FromContact(contact)) {
            Damage(projectile->Power());
            projectile->Despawn();
        }
        return;
    }
    auto* stickman = contact.otherObject->GetComponent<StickmanController>();
    // A stickman on its way out of a swap, or one this door made (directly or through a
    // neighbouring door that swapped this door's replacement), is left alone; any other door
    // swaps it, so doors one behind the other each change the crowd's weapon.
    if (stickman && !stickman->isDead() && !stickman->IsReplaced() && !IsOwnSwap(stickman))
        Swap(*stickman);
}

bool DoorType2Controller::IsOwnSwap(const StickmanController* stickman) const {
    // The chain of replacements is short (a swap's loser is gone after half a second); the
    // bound only guards against a cycle.
    for (int depth = 0; stickman && depth < 8; ++depth) {
        if (std::any_of(swapped_.begin(), swapped_.end(),
                        [stickman](const auto& made) { return made.Get() == stickman; })) {
            return true;
        }
        stickman = stickman->replacedStickman();
    }
    return false;
}

// The replacement takes the old stickman's place in the member list; remember it, because it
// appears inside this door and would otherwise be swapped again on every physics step.
void DoorType2Controller::Swap(StickmanController& stickman) {
    PlayerController* crowd = PlayerController::Instance();
    if (!crowd) return;
    FormationController* formation = crowd->formationController.Get();
    std::ptrdiff_t place = -1;
    if (formation) {
        auto& members = formation->activeStickmans;
        auto it = std::find_if(members.begin(), members.end(),
                               [&stickman](const auto& m) { return m.Get() == &stickman; });
        if (it != members.end()) place = it - members.begin();
    }
    crowd->ChangeStickmanType(&stickman, doorIndex);
    if (place < 0 || place >= static_cast<std::ptrdiff_t>(formation->activeStickmans.size()))
        return;
    std::erase_if(swapped_, [](const auto& made) { return !made; });
    swapped_.push_back(formation->activeStickmans[static_cast<std::size_t>(place)]);
}

void DoorType2Controller::Damage(float power) {
    if (platform::ParticleEffect* particle = healParticle.Get()) particle->Play();
    AddValue(power);
    ScaleEffect();
    if (General::HapticManager* haptics = General::HapticManager::instance())
        haptics->MediumImpact();
}

// The bar is empty at the full lock and full once the lock is used up; a door set up with no
// lock at all keeps an empty bar.
void DoorType2Controller::AddValue(float power) {
    mainValue -= power;
    float fill = 0.0f;
    if (firstMainValue != 0.0f)
        fill = std::clamp((mainValue - firstMainValue) / (0.0f - firstMainValue), 0.0f, 1.0f);
    if (platform::Image* bar = ProgressBar()) bar->SetFillAmount(fill);
    if (mainValue <= 0.0f) isDoorFirstState = false;
}

void DoorType2Controller::ScaleEffect() {
    if (tw::IsTweening(Object())) return;
    tw::Scale(transform(), transform().localScale() * 1.15f, 0.1f)
        .SetLoops(1, tw::LoopType::Yoyo)
        .SetEase(tw::Ease::Linear);
}
