#include "feedback/pop_up_manager.h"

#include "economy/number_format.h"
#include "platform/ui/popup_spawner.h"

namespace General {

platform::Handle<PopUpManager>& PopUpManager::Slot() {
    static platform::Handle<PopUpManager> slot;
    return slot;
}

PopUpManager* PopUpManager::instance() {
    PopUpManager* live = Slot().Get();
    return live && !live->IsDestroying() ? live : nullptr;
}

void PopUpManager::OnCreate() {
    // The newest manager wins; an older one stays in its scene but is no longer reached.
    Slot() = this;
    reactionRandom_.Seed(reactionSeed);
}

std::string PopUpManager::FormatMoney(float value) {
    const std::string number = NumberFormat::General(value);
    return (value > 0.0f ? "+" + number : number) + " $";
}

void PopUpManager::MoneyPopUp(const glm::vec3& spawnPos, float val) {
    if (moneyFeedback)
        platform::PopupSpawner::SpawnNumber(*moneyFeedback, spawnPos, val,
                                            &PopUpManager::FormatMoney);
}

void PopUpManager::BadPopUp(const glm::vec3& spawnPos, const std::string& text) {
    if (badFeedback) platform::PopupSpawner::SpawnText(*badFeedback, spawnPos, text);
}

void PopUpManager::DoorPopUp(const glm::vec3& spawnPos, const std::string& text) {
    if (doorFeedback) platform::PopupSpawner::SpawnText(*doorFeedback, spawnPos, text);
}

void PopUpManager::DoorMalusPopUp(const glm::vec3& spawnPos, const std::string& text) {
    const platform::TemplateRef& popup = doorMalusFeedback ? doorMalusFeedback : doorFeedback;
    if (popup) platform::PopupSpawner::SpawnText(*popup, spawnPos, text);
}

void PopUpManager::BonusWayPopUp(const glm::vec3& spawnPos) {
    if (modelFinishFeedback) platform::PopupSpawner::Spawn(*modelFinishFeedback, spawnPos);
}

void PopUpManager::PositiveFeedback(const glm::vec3& spawnPos) {
    ShowRandom(positiveFeedbackList, spawnPos);
}

void PopUpManager::NegativeFeedback(const glm::vec3& spawnPos) {
    ShowRandom(negativeFeedbackList, spawnPos);
}

void PopUpManager::AddLevelPopUp(const glm::vec3&, const std::string&) {}

void PopUpManager::IncomePopUp(const glm::vec3&, const std::string&) {}

void PopUpManager::ShowRandom(const std::vector<platform::TemplateRef>& list,
                              const glm::vec3& spawnPos) {
    if (list.empty()) return;
    const int index = reactionRandom_.Range(0, static_cast<int>(list.size()));
    if (const platform::TemplateRef& popup = list[static_cast<std::size_t>(index)]) {
        platform::PopupSpawner::Spawn(*popup, spawnPos);
    }
}

}  // namespace General
