/*
 * Turns developer input into level-end events: the key reports a completion to the flow hub, while
 * the two switches raise events on TestActions instead.
 */
#include "frame/test_control_behaviour.h"

#include "frame/game_flow_actions.h"
#include "frame/level2_manager.h"
#include "frame/level3_manager.h"
#include "frame/level_manager.h"
#include "frame/test_actions.h"
#include "platform/core/engine.h"

namespace Reusable::Utils {

namespace {

template <class Manager>
void CompleteFor(Actions::GameFlowActions& hub) {
    // Each manager present reports its own levelType, so one key press can complete several kinds
    // in turn.
    if (auto* manager = Manager::Instance()) hub.LevelCompleted(manager->levelType);
}

}  // namespace

void TestControlBehaviour::OnUpdate() {
    // A developer key: inert in a player's build.
    if (!engine().developerMode() || !engine().input().GetKeyDown(platform::Key::N)) return;
    auto* hub = Actions::GameFlowActions::Instance();
    if (!hub) return;
    CompleteFor<Managers::LevelManager>(*hub);
    CompleteFor<Managers::Level2Manager>(*hub);
    CompleteFor<Managers::Level3Manager>(*hub);
}

void TestControlBehaviour::OnSettingsChanged() {
    // Without TestActions the switches stay set and are handled at a later settings change.
    auto* actions = TestActions::Instance();
    if (!actions) return;
    if (simulateWin) {
        simulateWin = false;
        actions->onLevelCompleted.Invoke(Managers::LevelType_1);
    }
    if (simulateFail) {
        simulateFail = false;
        actions->onLevelFailed.Invoke();
    }
}

}  // namespace Reusable::Utils
