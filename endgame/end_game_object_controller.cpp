#include "endgame/end_game_object_controller.h"

#include "economy/incremental_manager.h"
#include "economy/money_manager.h"
#include "frame/game_config_behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

void EndGameObjectController::CheckObjectHealth(float power) {
    if (objectHealth > 1.0f) {
        objectHealth -= power;
    } else {
        isOpen_ = true;
    }
}

void EndGameObjectController::EarnMoney() {
    auto* config = Reusable::Managers::GameConfigBehaviour::Instance();
    auto* incremental = IncrementalManager::instance();
    const float amount = (config ? config->cfg.endGamaMoneyValue : 0.0f) *
                         (incremental ? incremental->GetValue(2) : 1.0f);
    if (auto* money = MoneyManager::Instance()) money->IncreaseMoney(amount);
    if (auto* box = Object().GetComponent<platform::BoxCollider>()) box->SetEnabled(false);
}
