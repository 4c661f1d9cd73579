#include "endgame/end_game_object_controller.h"

#include <cmath>
#include <vector>

#include "economy/incremental_manager.h"
#include "economy/money_manager.h"
#include "economy/number_format.h"
#include "endgame/damage_number_manager.h"
#include "endgame/moneys_controller.h"
#include "feedback/haptic_manager.h"
#include "frame/game_config_behaviour.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "shooting/projectile_controller.h"

namespace {

// Index of the income item among the incremental upgrades.
constexpr int kIncomeItem = 2;
constexpr float kPulseScale = 1.15f;
constexpr float kShrinkTime = 0.15f;
// The money popup shows up in front of the object, towards the camera's view ahead.
const glm::vec3 kPopupOffset(0.0f, 0.0f, 4.0f);

General::HapticManager* Haptics() {
    return General::HapticManager::instance();
}

}  // namespace

void EndGameObjectController::OnStart() {
    UpdateHealth();
}

// Hits on an open object, or on the end of the line, are ignored and the projectile flies on.
void EndGameObjectController::OnTriggerEnter(const platform::Contact& contact) {
    if (isOpen_ || lineEnd) return;
    ProjectileController* projectile = ProjectileController::FromContact(contact);
    if (!projectile) return;
    CheckObjectHealth(projectile->Power());
    projectile->Despawn();
}

void EndGameObjectController::UpdateHealth() {
    platform::Text* text = healthText.Get();
    if (!text) return;
    text->SetText(NumberFormat::WholeNumber(std::ceil(objectHealth)));
}

void EndGameObjectController::CheckObjectHealth(float power) {
    if (General::HapticManager* h = Haptics()) h->LightImpact();
    if (objectHealth > 1.0f) {
        objectHealth -= power;
        ScaleEffect();
        UpdateHealth();
        if (MoneysController* moneys = moneysController.Get()) moneys->Damage();
        if (General::HapticManager* h = Haptics()) h->MediumImpact();
    } else {
        BreakOpen();
    }
}

// The money stack leaves the shrinking root first, so it stays where it was and drops once the
// root has gone.
void EndGameObjectController::BreakOpen() {
    platform::SceneObject* visual = root.Get();
    if (visual) platform::tween::Kill(*visual);
    isOpen_ = true;
    if (MoneysController* moneys = moneysController.Get()) moneys->transform().SetParent(nullptr);
    if (platform::Text* text = healthText.Get()) text->Object().SetActive(false);
    if (General::HapticManager* h = Haptics()) h->HeavyImpact();
    if (!visual) return;
    platform::Handle<MoneysController> stack = moneysController;
    platform::tween::Scale(visual->transform(), 0.0f, kShrinkTime)
        .SetEase(platform::tween::Ease::Linear)
        .OnComplete([stack] {
            if (MoneysController* moneys = stack.Get()) moneys->Explosion();
        });
}

void EndGameObjectController::ScaleEffect() {
    platform::SceneObject* visual = root.Get();
    if (!visual || platform::tween::IsTweening(*visual)) return;
    platform::Transform& t = visual->transform();
    platform::tween::Scale(t, t.localScale() * kPulseScale, scaleTime)
        .SetEase(scaleTweenType)
        .SetLoops(1, platform::tween::LoopType::Yoyo);
}

// Both the object's trigger and the solid box of its block go, so the object pays once and
// the crowd owner runs on through a paid object instead of colliding with it.
void EndGameObjectController::DisableBoxes() {
    platform::BlockVector<platform::BoxCollider*> boxes;  // paid in play: no system memory
    Object().GetComponents(boxes);
    if (platform::SceneObject* visual = root.Get()) visual->GetComponents(boxes);
    for (platform::BoxCollider* box : boxes) box->SetEnabled(false);
}

// Contacts of one physics step are all found before the first is handled, so stickmen that
// reach the object side by side would each pay if the switched-off collider were the only guard.
void EndGameObjectController::EarnMoney() {
    if (isPaid_) return;
    isPaid_ = true;
    const glm::vec3 position = transform().position();
    if (moneyBlastEffect) Object().scene().Instantiate(*moneyBlastEffect, position);
    const auto* config = Reusable::Managers::GameConfigBehaviour::CurrentConfig();
    auto* incremental = IncrementalManager::instance();
    const float amount = (config ? config->endGamaMoneyValue : 0.0f) *
                         (incremental ? incremental->GetValue(kIncomeItem) : 1.0f);
    // The popup shows what the balance gained, income upgrade included.
    float paid = amount;
    if (MoneyManager* money = MoneyManager::Instance()) paid = money->IncreaseMoney(amount);
    DisableBoxes();
    if (MoneysController* moneys = moneysController.Get()) moneys->Object().SetActive(false);
    if (auto* popups = General::DamageNumberManager::instance()) {
        popups->SpawnDamageNumberEndGameMoney(paid, position + kPopupOffset);
    }
    if (General::HapticManager* h = Haptics()) h->HeavyImpact();
}
