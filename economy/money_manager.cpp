#include "economy/money_manager.h"

#include "economy/incremental_manager.h"
#include "economy/number_format.h"
#include "economy/save_data.h"
#include "economy/upgrade_manager.h"
#include "frame/instance_slot.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace {

constexpr float kThousand = 1000.0f;
constexpr float kMillion = 1000000.0f;
constexpr float kCheatAmount = 10000000.0f;
constexpr float kPulseScale = 1.2f;
constexpr float kPulseSeconds = 0.5f;

}  // namespace

MoneyManager* MoneyManager::Instance() {
    return Reusable::Singleton::InstanceSlot<MoneyManager>::Get();
}

void MoneyManager::OnCreate() {
    // Only a duplicate component goes; its object and neighbours stay.
    if (!Reusable::Singleton::InstanceSlot<MoneyManager>::Claim(*this)) return;
}

void MoneyManager::OnStart() {
    currentMoney = GetCurrentMoney();
    UpdateCurrentMoney();
}

void MoneyManager::OnUpdate() {
    // Developer aid, live only in developer builds: holding "a" pours money in every frame.
    if (engine().developerMode() && engine().input().GetKey(platform::Key::A)) MoneyCheat();
}

float MoneyManager::GetCurrentMoney() const {
    return GameData::SaveData::MoneyValue();
}

void MoneyManager::SetCurrentMoney(float value) {
    GameData::SaveData::SetMoneyValue(value);
}

// Each change starts from the stored balance: MoneyCollected and the upgrade panel write the
// store behind the field's back, and storing a stale field would undo what they wrote (money
// spent on the panel would come back at the end of the run).
void MoneyManager::ChangeMoney(float delta) {
    currentMoney = GetCurrentMoney() + delta;
    SetCurrentMoney(currentMoney);
    UpdateCurrentMoney();
}

// Every caller pays out money of the run (end objects, money pickups), so the income upgrade's
// factor applies here, once for all of them.
float MoneyManager::IncreaseMoney(float value) {
    const float paid = value * UpgradeManager::IncomeFactor();
    ChangeMoney(paid);
    return paid;
}

void MoneyManager::DecreaseMoney(float value) {
    ChangeMoney(-value);
}

void MoneyManager::MoneyCollected(int _moneyCollectedValue) {
    SetCurrentMoney(GetCurrentMoney() + static_cast<float>(_moneyCollectedValue));
}

void MoneyManager::UpdateCurrentMoney() {
    if (platform::Text* text = moneyText.Get()) text->SetText(MoneyConverter(GetCurrentMoney()));
}

void MoneyManager::ScaleUpMoneyUI() {
    platform::SceneObject* panel = moneyUIPanel.Get();
    if (!panel) return;
    platform::tween::Scale(panel->transform(), kPulseScale, kPulseSeconds)
        .SetEase(platform::tween::Ease::Linear)
        .OnComplete([weak = moneyUIPanel] {
            if (platform::SceneObject* p = weak.Get()) {
                platform::tween::Scale(p->transform(), 1.0f, kPulseSeconds)
                    .SetEase(platform::tween::Ease::Linear);
            }
        });
}

void MoneyManager::MoneyCheat() {
    ChangeMoney(kCheatAmount);
    if (IncrementalManager* incremental = IncrementalManager::instance()) {
        incremental->CheckAffordability();
    }
}

void MoneyManager::ResetMoney() {
    engine().prefs().DeleteKey("Money");
}

std::string MoneyManager::MoneyConverter(float value) {
    if (value < kThousand) return NumberFormat::General(value);
    if (value < kMillion) return NumberFormat::F1(value / kThousand) + "K";
    return NumberFormat::F2(value / kMillion) + "M";
}

std::string MoneyManager::MoneyConverterWithDollar(float value) {
    if (value < 1.0f) return "$ " + NumberFormat::F2(value);
    if (value < kThousand) return "$ " + NumberFormat::F1(value);
    if (value < kMillion) return "$ " + NumberFormat::F1(value / kThousand) + "K";
    return "$ " + NumberFormat::F2(value / kMillion) + "M";
}

std::string MoneyManager::DigitlessMoneyConverter(float value) {
    if (value < kThousand) return NumberFormat::General(value);
    if (value < kMillion) return NumberFormat::General(value / kThousand) + "K";
    return NumberFormat::General(value / kMillion) + "M";
}
