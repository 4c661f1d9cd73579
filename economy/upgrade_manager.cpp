#include "economy/upgrade_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/number_format.h"
#include "economy/save_data.h"
#include "feedback/haptic_manager.h"
#include "frame/game_config_behaviour.h"
#include "frame/instance_slot.h"
#include "frame/save_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "run/player_controller.h"

namespace {

using GameData::SaveData;
namespace tween = platform::tween;

constexpr float kButtonPulseScale = 1.1f;
constexpr float kButtonPulseSeconds = 0.25f;
constexpr float kTextPopScale = 1.25f;
constexpr float kTextPopSeconds = 0.15f;
constexpr int kDeveloperMoney = 500;

const UpgradeConfig* Config() {
    auto* holder = Reusable::Managers::GameConfigBehaviour::Instance();
    return holder ? &holder->upgradeConfig : nullptr;
}

void SetShown(platform::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// The level being played: the counter has already moved on if this scene completed a level.
int LevelBeingPlayed() {
    auto* save = Reusable::Save::SaveSystem::Instance();
    if (!save) return 1;
    return save->currentLevel - (save->levelCountIncreased ? 1 : 0);
}

}  // namespace

// One of the two upgrades, as the shared panel steps see it.
struct UpgradeManager::Upgrade {
    platform::Button* button;
    platform::Text* levelText;
    platform::Text* priceText;
    platform::SceneObject* coin;
    glm::vec3 savedScale;
    int level;
    int maxLevel;
    int initialPrice;
    int priceIncrease;
    bool showsPriceWhenBuyable;
    void (*storeLevel)(int);
};

UpgradeManager* UpgradeManager::instance() {
    return Reusable::Singleton::InstanceSlot<UpgradeManager>::Get();
}

void UpgradeManager::OnCreate() {
    // Only a duplicate component goes; its object and neighbours stay.
    if (!Reusable::Singleton::InstanceSlot<UpgradeManager>::Claim(*this)) return;
    CopyConfig();
    if (auto* b = addMemberButton.Get())
        _addMemberUpgradeButtonScaleTemp = b->transform().localScale();
    if (auto* b = incomeUpgradeButton.Get())
        _incomeUpgradeButtonScaleTemp = b->transform().localScale();
}

void UpgradeManager::OnStart() {
    SetButtonPriceAndInteractibility();
    ComputeValues();
    SetText();
    SetShown(upgradePanel.Get(), LevelBeingPlayed() > 1);
}

void UpgradeManager::OnUpdate() {
    // Developer aid, live only in developer builds.
    if (engine().developerMode() && engine().input().GetKeyDown(platform::Key::A)) {
        MoneyCollected(kDeveloperMoney);
    }
}

void UpgradeManager::CopyConfig() {
    if (const UpgradeConfig* cfg = Config()) {
        _addMemberUpgradeInitialPrice = cfg->addMemberUpgradeInitialPrice;
        _addMemberUpgradePriceIncrease = cfg->addMemberUpgradePriceIncrease;
        _incomeUpgradeInitialPrice = cfg->incomeUpgradeInitialPrice;
        _incomeUpgradePriceIncrease = cfg->incomeUpgradePriceIncrease;
    }
}

UpgradeManager::Upgrade UpgradeManager::AddMember() {
    const UpgradeConfig* cfg = Config();
    return {addMemberButton.Get(),
            addMemberUpgradeLevelText.Get(),
            addMemberUpgradePriceText.Get(),
            addMemberMoneyImage.Get(),
            _addMemberUpgradeButtonScaleTemp,
            SaveData::AddMemberUpgradeLevel(),
            cfg ? cfg->addMemberUpgradeMaxLevel : 0,
            _addMemberUpgradeInitialPrice,
            _addMemberUpgradePriceIncrease,
            true,
            &SaveData::SetAddMemberUpgradeLevel};
}

// The income upgrade never re-shows its price and coin once they were hidden; only the
// add-member upgrade does.
UpgradeManager::Upgrade UpgradeManager::Income() {
    const UpgradeConfig* cfg = Config();
    return {incomeUpgradeButton.Get(),
            incomeUpgradeLevelText.Get(),
            incomeUpgradePriceText.Get(),
            incomeMoneyImage.Get(),
            _incomeUpgradeButtonScaleTemp,
            SaveData::IncomeUpgradeLevel(),
            cfg ? cfg->incomeUpgradeMaxLevel : 0,
            _incomeUpgradeInitialPrice,
            _incomeUpgradePriceIncrease,
            false,
            &SaveData::SetIncomeUpgradeLevel};
}

void UpgradeManager::SetButtonPriceAndInteractibility() {
    CopyConfig();
    Refresh(AddMember(), _addMemberUpgradePrice);
    Refresh(Income(), _incomeUpgradePrice);
}

void UpgradeManager::Refresh(const Upgrade& upgrade, int& price) {
    price = upgrade.initialPrice + upgrade.priceIncrease * (upgrade.level - 1);
    platform::SceneObject* buttonObject = upgrade.button ? &upgrade.button->Object() : nullptr;
    const auto freeze = [&] {
        if (upgrade.button) upgrade.button->SetInteractable(false);
        if (buttonObject) tween::Pause(*buttonObject);
    };
    // The maximum level itself can still be bought; only a level past it is maxed.
    if (upgrade.level > upgrade.maxLevel) {
        freeze();
        if (upgrade.levelText) upgrade.levelText->SetText("Max Level");
        SetShown(upgrade.coin, false);
        if (upgrade.priceText) SetShown(&upgrade.priceText->Object(), false);
        return;
    }
    if (SaveData::MoneyValue() >= static_cast<float>(price)) {
        if (upgrade.button) upgrade.button->SetInteractable(true);
        // A paused pulse counts as a tween, so a button frozen earlier in the scene stays still.
        if (buttonObject && !tween::IsTweening(*buttonObject)) {
            tween::Scale(buttonObject->transform(), kButtonPulseScale * upgrade.savedScale,
                         kButtonPulseSeconds)
                .SetEase(tween::Ease::InOutSine)
                .SetLoops(-1, tween::LoopType::Yoyo);
        }
    } else {
        freeze();
    }
    if (upgrade.levelText)
        upgrade.levelText->SetText("Level " + NumberFormat::Integer(upgrade.level));
    if (upgrade.priceText) upgrade.priceText->SetText(NumberFormat::Integer(price));
    if (upgrade.showsPriceWhenBuyable) {
        SetShown(upgrade.coin, true);
        if (upgrade.priceText) SetShown(&upgrade.priceText->Object(), true);
    }
}

float UpgradeManager::StoredAddMemberValue() {
    const UpgradeConfig* cfg = Config();
    if (!cfg) return 0.0f;
    return cfg->addMemberUpgradeIncreaseValue *
           static_cast<float>(SaveData::AddMemberUpgradeLevel() - 1);
}

float UpgradeManager::StoredIncomeValue() {
    const UpgradeConfig* cfg = Config();
    if (!cfg) return 0.0f;
    return cfg->incomeIncrease * static_cast<float>(SaveData::IncomeUpgradeLevel() - 1);
}

namespace {

// Whole stickmen of an add-member value, rounded down with a small allowance so that a step
// times a level that float arithmetic lands a hair under a whole number still counts it; a
// value below zero (a stored level under 1) gives no stickmen rather than taking some away.
int WholeMembers(float value) {
    return std::max(0, static_cast<int>(std::floor(value + 1e-4f)));
}

}  // namespace

int UpgradeManager::ExtraMembers() {
    return WholeMembers(StoredAddMemberValue());
}

float UpgradeManager::IncomeFactor() {
    return 1.0f + std::max(0.0f, StoredIncomeValue());
}

std::string UpgradeManager::AddMemberValueCaption(float value) {
    const int members = WholeMembers(value);
    return fmt::format("+{} {}", members, members == 1 ? "stickman" : "stickmen");
}

std::string UpgradeManager::IncomeValueCaption(float value) {
    return "x" + NumberFormat::General(1.0f + std::max(0.0f, value)) + " money";
}

void UpgradeManager::ComputeValues() {
    if (!Config()) return;
    _mainAddMemberValue = StoredAddMemberValue();
    _mainIncomeValue = StoredIncomeValue();
    if (platform::Text* text = addMemberValueText.Get())
        text->SetText(AddMemberValueCaption(_mainAddMemberValue));
    if (platform::Text* text = incomeValueText.Get())
        text->SetText(IncomeValueCaption(_mainIncomeValue));
}

void UpgradeManager::SetText() {
    platform::Text* text = moneyText.Get();
    if (!text) return;
    text->SetText(NumberFormat::General(SaveData::MoneyValue()));
    if (!tween::IsTweening(text->Object())) {
        tween::Scale(text->transform(), kTextPopScale * text->transform().localScale(),
                     kTextPopSeconds)
            .SetEase(tween::Ease::Linear)
            .SetLoops(1, tween::LoopType::Yoyo);
    }
}

// The button is interactable only while the balance covers the price, but the balance can fall
// behind the button's back (the other upgrade row spends from the same store), so a click that
// is no longer covered only refreshes the buttons instead of running the balance below zero.
void UpgradeManager::Purchase(const Upgrade& upgrade, int price) {
    if (SaveData::MoneyValue() < static_cast<float>(price)) {
        SetButtonPriceAndInteractibility();
        return;
    }
    if (auto* haptics = General::HapticManager::instance()) haptics->MediumImpact();
    SaveData::SetMoneyValue(SaveData::MoneyValue() - static_cast<float>(price));
    upgrade.storeLevel(upgrade.level + 1);
    SetButtonPriceAndInteractibility();
    ComputeValues();
    SetText();
    if (auto* haptics = General::HapticManager::instance()) haptics->HeavyImpact();
}

// A bought member joins the waiting crowd at once: the crowd is made again with the new count.
void UpgradeManager::AddMemberUpgradeButtonFunc() {
    const int before = SaveData::AddMemberUpgradeLevel();
    Purchase(AddMember(), _addMemberUpgradePrice);
    if (SaveData::AddMemberUpgradeLevel() == before) return;
    if (PlayerController* crowd = PlayerController::Instance()) crowd->SetFirstStickman();
}

void UpgradeManager::IncomeUpgradeButtonFunc() {
    Purchase(Income(), _incomeUpgradePrice);
}

void UpgradeManager::MoneyCollected(int _moneyCollectedValue) {
    SaveData::SetMoneyValue(SaveData::MoneyValue() + static_cast<float>(_moneyCollectedValue));
    SetText();
}
