/*
 * Turns level events from the GameFlowActions hub into progression reports: created becomes Start,
 * completed becomes Complete and failed becomes Fail. OnCreate adds four handlers and OnDestroy
 * removes the same four, so the hub keeps no callback to a destroyed manager. Every report passes
 * through the virtual ProgressionEvents, so an override there receives them all.
 */
#include "frame/analytics_manager.h"

#include "frame/game_flow_actions.h"
#include "platform/core/engine.h"

namespace Reusable::Managers {

void AnalyticsManager::ProgressionEvents(ProgressType /*progressType*/) {
    // The reporting service goes here; nothing is sent.
}

void AnalyticsManager::OnCreate() {
    NonPersistentSingleton<AnalyticsManager>::OnCreate();
    auto* hub = Actions::GameFlowActions::Instance();
    // With no hub at this moment nothing is subscribed, and there is no later retry.
    if (!hub) return;
    hub->onLevelCompleted.Add(this, &AnalyticsManager::OnLevelCompleted);
    hub->onLevelFailed.Add(this, &AnalyticsManager::OnLevelFailed);
    hub->onLevelCreated.Add(this, &AnalyticsManager::OnLevelCreated);
    hub->onLevelStarted.Add(this, &AnalyticsManager::OnLevelStarted);
}

void AnalyticsManager::OnStart() {
    engine().log().Warning("Uncomment methods to enable analytics!");
}

void AnalyticsManager::OnDestroy() {
    auto* hub = Actions::GameFlowActions::Instance();
    if (!hub) return;
    hub->onLevelCompleted.Remove(this, &AnalyticsManager::OnLevelCompleted);
    hub->onLevelFailed.Remove(this, &AnalyticsManager::OnLevelFailed);
    hub->onLevelCreated.Remove(this, &AnalyticsManager::OnLevelCreated);
    hub->onLevelStarted.Remove(this, &AnalyticsManager::OnLevelStarted);
}

void AnalyticsManager::OnLevelCreated() {
    ProgressionEvents(ProgressType::Start);
}

// Start is already reported when the level is created; reporting here too would count it twice.
void AnalyticsManager::OnLevelStarted() {}

void AnalyticsManager::OnLevelCompleted(LevelType /*levelType*/) {
    ProgressionEvents(ProgressType::Complete);
}

void AnalyticsManager::OnLevelFailed() {
    ProgressionEvents(ProgressType::Fail);
}

}  // namespace Reusable::Managers
