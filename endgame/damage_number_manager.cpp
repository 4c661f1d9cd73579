/*
 * Turns a money value into floating text at a world position, through one shared handle to the
 * live component that callers reach by instance() and must check for null.
 */
#include "endgame/damage_number_manager.h"

#include "economy/number_format.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/ui/popup_spawner.h"

namespace General {

namespace {

// Value of the developer popup of key E.
constexpr float kDeveloperPopupValue = 2.0f;

}  // namespace

platform::Handle<DamageNumberManager>& DamageNumberManager::Slot() {
    static platform::Handle<DamageNumberManager> slot;
    return slot;
}

DamageNumberManager* DamageNumberManager::instance() {
    return Slot().Get();
}

void DamageNumberManager::OnCreate() {
    DamageNumberManager* live = Slot().Get();
    // A holder that is already being destroyed does not block the slot, so a manager created in
    // the meantime takes it over instead of removing itself.
    if (live && live != this && !live->IsDestroying()) {
        Object().scene().Destroy(*this);
        return;
    }
    Slot() = this;
}

void DamageNumberManager::OnUpdate() {
    if (engine().developerMode() && engine().input().GetKeyDown(platform::Key::E)) {
        SpawnDamageNumberEndGameMoney(kDeveloperPopupValue, glm::vec3(0.0f));
    }
}

std::string DamageNumberManager::FormatEndGameMoney(float value) {
    return NumberFormat::OneDecimal(value) + " $";
}

void DamageNumberManager::SpawnDamageNumberEndGameMoney(float value, const glm::vec3& targetPos) {
    // With no template the call shows nothing; the empty test must come first, because front() on
    // an empty vector is undefined.
    if (damageNumberList.empty() || !damageNumberList.front().damageNumber) return;
    platform::PopupSpawner::SpawnText(*damageNumberList.front().damageNumber, targetPos,
                                      FormatEndGameMoney(value));
}

}  // namespace General
