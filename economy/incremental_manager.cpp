/*
 * Runs the upgrade purchases. An item's level lives in the preference store, and its price, value
 * and maxed state are worked out from that level on demand instead of being cached. A click goes
 * through ButtonFunction, which spends the money, raises the level and redraws that button, then
 * rechecks the whole row because the balance has changed. incrementalList and incrementalButtons
 * are matched by index. The item at progressIndex is special: three of its levels make one
 * stickman level, with a fill bar between them.
 */
#include "economy/incremental_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/money_manager.h"
#include "economy/number_format.h"
#include "economy/save_data.h"
#include "feedback/haptic_manager.h"
#include "frame/instance_slot.h"
#include "platform/core/engine.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "run/formation_controller.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"

namespace tw = platform::tween;

namespace {

// An item named "Speed" is stored under "SpeedLevel". The name is therefore part of the save
// format: a renamed item reads as level 1 again, and two items with one name share a level.
std::string LevelKey(const IncrementalItem& item) {
    return item._name + "Level";
}

void SetText(const platform::Handle<platform::SceneObject>& object, std::string text) {
    platform::SceneObject* o = object.Get();
    if (auto* t = o ? o->GetComponent<platform::Text>() : nullptr) t->SetText(std::move(text));
}

void SetActive(const platform::Handle<platform::SceneObject>& object, bool active) {
    if (platform::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

IncrementalManager* IncrementalManager::instance() {
    return Reusable::Singleton::InstanceSlot<IncrementalManager>::Get();
}

void IncrementalManager::OnCreate() {
    // Only a duplicate component goes; its object and neighbours stay.
    if (!Reusable::Singleton::InstanceSlot<IncrementalManager>::Claim(*this)) return;
}

void IncrementalManager::OnStart() {
    // UpdateButton writes only texts and fill; the locked state and the pulse come from
    // CheckAffordability, so both passes are needed.
    for (int i = 0; i < static_cast<int>(incrementalButtons.size()); ++i) UpdateButton(i);
    CheckAffordability();
}

// Indexes the list directly, so the index must be in range and the item non-null; UpdateButton and
// CheckAffordability bound the index before they get here.
float IncrementalManager::GetLevel(int index) const {
    return engine().prefs().GetFloat(LevelKey(*incrementalList[index]), 1.0f);
}

void IncrementalManager::SetLevel(int index, float value) {
    engine().prefs().SetFloat(LevelKey(*incrementalList[index]), value);
}

void IncrementalManager::IncreaseLevel(int index) {
    SetLevel(index, GetLevel(index) + 1.0f);
}

// Level 1 gives the bare InitialValue. With InitialValue 10 and an increase of 2, level 4 gives 10
// + 3 x 2 = 16.
float IncrementalManager::GetValue(int index) const {
    const IncrementalItem& item = *incrementalList[index];
    return item.InitialValue + (GetLevel(index) - 1.0f) * item._increaseValuePerLevel;
}

// Price of the next purchase, growing linearly with the current level: an initial price of 100 and
// a step of 50 give 100 at level 1 and 200 at level 3.
float IncrementalManager::PriceCalculateFunction(int index) const {
    const IncrementalItem& item = *incrementalList[index];
    const float level = GetLevel(index);
    if (level == 1.0f) return item._initialPrice;
    return item._initialPrice + (level - 1.0f) * item._increasePricePerLevel;
}

bool IncrementalManager::IsMaxed(int index) const {
    return GetLevel(index) >= incrementalList[index]->_maxLevel;
}

int IncrementalManager::GetStickmanLevel() const {
    // With no valid progress item the crowd counts as level 1, and the list is not touched.
    if (progressIndex < 0 || progressIndex >= static_cast<int>(incrementalList.size())) return 1;
    // Levels 1 to 3 give 1, and level 4 gives ceil(1.33) = 2.
    return static_cast<int>(std::ceil(GetLevel(progressIndex) / 3.0f));
}

// Affordability reads the stored balance, which is what DecreaseMoney spends from: the money
// manager's field lags behind the upgrade panel's purchases and the pickups, and judging by it
// would let a click spend money the store no longer holds.
void IncrementalManager::ButtonFunction(int index) {
    MoneyManager* money = MoneyManager::Instance();
    // Taken before IncreaseLevel, since afterwards the same call would return the price of the
    // following level.
    const float price = PriceCalculateFunction(index);
    if (money && money->GetCurrentMoney() >= price) {
        if (General::HapticManager* haptics = General::HapticManager::instance())
            haptics->HeavyImpact();
        money->DecreaseMoney(price);
        IncreaseLevel(index);
        // Must follow IncreaseLevel, because the texts are read back from the stored level.
        UpdateButton(index);
        SpawnHealParticle();
    }
    // Also runs after a refused click, so the buttons again match the stored balance.
    CheckAffordability();
    if (index == progressIndex) {
        if (PlayerController* crowd = PlayerController::Instance()) crowd->SetFirstStickman();
    }
}

void IncrementalManager::SpawnHealParticle() {
    PlayerController* crowd = PlayerController::Instance();
    FormationController* formation = crowd ? crowd->formationController.Get() : nullptr;
    // The effect is optional: if any piece is missing, it is skipped and the purchase stands.
    if (!healParticle || !formation || formation->activeStickmans.empty()) return;
    StickmanController* first = formation->activeStickmans.front().Get();
    if (!first) return;
    platform::Scene& scene = Object().scene();
    // Parented to the first stickman's parent rather than to the stickman, and placed at that
    // parent's origin; it is removed after 3 seconds.
    platform::SceneObject& effect = scene.Instantiate(*healParticle, first->transform().parent());
    effect.transform().SetLocalPosition(glm::vec3(0.0f));
    scene.Destroy(effect, 3.0f);
}

void IncrementalManager::UpdateButton(int index) {
    if (index < 0 || index >= static_cast<int>(incrementalButtons.size())) return;
    IncrementalButton* button = incrementalButtons[index].Get();
    if (!button || index >= static_cast<int>(incrementalList.size())) return;
    const float level = GetLevel(index);
    SetText(button->LevelText, "Level " + NumberFormat::General(level));
    SetText(button->PriceText, MoneyManager::MoneyConverter(PriceCalculateFunction(index)));
    // Only the progress item goes on: its raw level text is replaced by the stickman level, and
    // its bar is filled.
    if (index != progressIndex) return;
    SetText(button->LevelText, "Level " + NumberFormat::Integer(GetStickmanLevel()));
    if (platform::Image* fill = button->FilledImage.Get()) {
        // Fraction of the way to the next stickman level: level 3 gives 2/3, and level 4 gives 0,
        // just as the shown level steps to 2.
        fill->SetFillAmount(std::fmod(level - 1.0f, 3.0f) / 3.0f);
    }
}

void IncrementalManager::CheckAffordability() {
    MoneyManager* money = MoneyManager::Instance();
    // Both branches read the same stored balance, so the check also works without a money manager.
    const float balance = money ? money->GetCurrentMoney() : GameData::SaveData::MoneyValue();
    const int count = static_cast<int>(std::min(incrementalButtons.size(), incrementalList.size()));
    for (int i = 0; i < count; ++i) {
        IncrementalButton* button = incrementalButtons[i].Get();
        if (!button) continue;
        const bool maxed = IsMaxed(i);
        // A maxed item stays locked however high the balance is.
        const bool locked = balance < PriceCalculateFunction(i) || maxed;
        auto* clickable = button->Object().GetComponent<platform::Button>();
        if (clickable) clickable->SetInteractable(!locked);
        if (!locked) {
            LeanScaleButton(button->Object());
            continue;
        }
        // Swaps the price and coin for the max label. Nothing here swaps them back.
        if (maxed) {
            SetActive(button->MaxText, true);
            SetActive(button->PriceText, false);
            SetActive(button->MoneyImage, false);
        }
        CloseScaleButton(button->Object());
    }
}

void IncrementalManager::DeactivateUpgradeButtons() {
    if (platform::Animator* panel = _animator.Get()) panel->SetTrigger(DeactivateButtons);
}

void IncrementalManager::LeanScaleButton(platform::SceneObject& button) {
    // This runs again on each affordability check, so the old endless tween is killed and the
    // scale reset; otherwise the new pulse would swing between 0.9 and whatever size the old one
    // had reached.
    tw::Kill(button);
    button.transform().SetLocalScale(glm::vec3(1.0f));
    tw::Scale(button.transform(), 0.9f, 0.5f)
        .SetEase(tw::Ease::InOutSine)
        .SetLoops(-1, tw::LoopType::Yoyo);
}

void IncrementalManager::CloseScaleButton(platform::SceneObject& button) {
    // Ends the endless pulse first, then eases from the current size to 0.9 and stays there.
    tw::Kill(button);
    tw::Scale(button.transform(), 0.9f, 0.5f).SetEase(tw::Ease::InOutSine);
}

void IncrementalManager::ChangeUIVisuals(int index) {
    incrementalList[index]->ChangeButton();
}

void IncrementalManager::CreateIncrementalButtons() {
    platform::Scene& scene = Object().scene();
    platform::SceneObject* upgrade = scene.Find("Upgrade");
    for (int i = 0; i < static_cast<int>(incrementalList.size()); ++i) {
        IncrementalItem& item = *incrementalList[i];
        // Has to come before Instantiate, so that the copy is made from the already updated
        // template.
        if (upgrade) ChangeUIVisuals(i);
        if (!item.ButtonUI) continue;
        platform::SceneObject& copy =
            scene.Instantiate(*item.ButtonUI, upgrade ? &upgrade->transform() : nullptr);
        copy.SetName(item._name);
        if (auto* rect = copy.GetComponent<platform::RectTransform>()) {
            rect->SetAnchoredPosition(glm::vec2(-120.0f, -110.0f));
        }
        IncrementalButton* button = copy.GetComponent<IncrementalButton>();
        if (!button) continue;
        // Ties the copy to this manager and to its item's index, the number the methods above
        // take.
        button->SetIncrementalManager(this);
        button->index = i;
        incrementalButtons.emplace_back(button);
    }
}
