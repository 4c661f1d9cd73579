/*
 * Turns popup requests into spawns from designer-set templates. Each operation checks its template
 * first and returns nullptr when there is nothing to show, so callers must be ready for that.
 * Callers reach the manager through one static slot, filled in OnCreate. The two reaction lists
 * share a single generator, so a draw for one shifts what the other shows next.
 */
#include "feedback/pop_up_manager.h"

#include "economy/number_format.h"
#include "platform/ui/popup_spawner.h"

namespace General {

platform::Handle<PopUpManager>& PopUpManager::Slot() {
    static platform::Handle<PopUpManager> slot;
    return slot;
}

// Yields nullptr once the slot's manager is being destroyed; an older manager that lost the slot
// does not get it back.
PopUpManager* PopUpManager::instance() {
    PopUpManager* live = Slot().Get();
    return live && !live->IsDestroying() ? live : nullptr;
}

void PopUpManager::OnCreate() {
    // The newest manager wins; an older one stays in its scene but is no longer reached.
    Slot() = this;
    // The generator was built with the default seed; seeding again here applies a reactionSeed set
    // before creation.
    reactionRandom_.Seed(reactionSeed);
}

std::string PopUpManager::FormatMoney(float value) {
    const std::string number = NumberFormat::General(value);
    // Only a positive value gets a plus; a negative number brings its own sign, and zero has none.
    return (value > 0.0f ? "+" + number : number) + " $";
}

platform::NumberPopup* PopUpManager::MoneyPopUp(const glm::vec3& spawnPos, float val) {
    if (!moneyFeedback) return nullptr;
    return &platform::PopupSpawner::SpawnNumber(*moneyFeedback, spawnPos, val,
                                                &PopUpManager::FormatMoney);
}

platform::NumberPopup* PopUpManager::BadPopUp(const glm::vec3& spawnPos, std::string_view text) {
    if (!badFeedback) return nullptr;
    return &platform::PopupSpawner::SpawnText(*badFeedback, spawnPos, text);
}

platform::NumberPopup* PopUpManager::DoorPopUp(const glm::vec3& spawnPos, std::string_view text) {
    if (!doorFeedback) return nullptr;
    return &platform::PopupSpawner::SpawnText(*doorFeedback, spawnPos, text);
}

platform::NumberPopup* PopUpManager::DoorMalusPopUp(const glm::vec3& spawnPos,
                                                    std::string_view text) {
    // The fallback is picked by reference, so nullptr is returned only when both templates are
    // unset.
    const platform::TemplateRef& popup = doorMalusFeedback ? doorMalusFeedback : doorFeedback;
    if (!popup) return nullptr;
    return &platform::PopupSpawner::SpawnText(*popup, spawnPos, text);
}

platform::NumberPopup* PopUpManager::BonusWayPopUp(const glm::vec3& spawnPos) {
    if (!modelFinishFeedback) return nullptr;
    return &platform::PopupSpawner::Spawn(*modelFinishFeedback, spawnPos);
}

platform::NumberPopup* PopUpManager::PositiveFeedback(const glm::vec3& spawnPos) {
    return ShowRandom(positiveFeedbackList, spawnPos);
}

platform::NumberPopup* PopUpManager::NegativeFeedback(const glm::vec3& spawnPos) {
    return ShowRandom(negativeFeedbackList, spawnPos);
}

void PopUpManager::AddLevelPopUp(const glm::vec3&, std::string_view) {}

void PopUpManager::IncomePopUp(const glm::vec3&, std::string_view) {}

platform::NumberPopup* PopUpManager::ShowRandom(const std::vector<platform::TemplateRef>& list,
                                                const glm::vec3& spawnPos) {
    if (list.empty()) return nullptr;
    // Relies on Range leaving out its upper bound: three entries give index 0, 1 or 2.
    const int index = reactionRandom_.Range(0, static_cast<int>(list.size()));
    const platform::TemplateRef& popup = list[static_cast<std::size_t>(index)];
    // An unset entry still takes its share of the draws and then shows nothing; no second draw is
    // made.
    return popup ? &platform::PopupSpawner::Spawn(*popup, spawnPos) : nullptr;
}

}  // namespace General
