#pragma once

#include "economy/upgrade_config.h"
#include "frame/game_config.h"
#include "frame/non_persistent_singleton.h"
#include "frame/runner_touch_config.h"
#include "frame/swipe_config.h"
#include "frame/template_holder.h"

namespace Reusable::Managers {

/// Holds the scene's configuration assets; readers go through Instance() at the moment they
/// need a value. Content fills the fields when it builds the scene.
class GameConfigBehaviour : public Singleton::NonPersistentSingleton<GameConfigBehaviour> {
public:
    /// The main tuning asset.
    GameConfig cfg;
    /// Touch tuning asset (unused by the game).
    RunnerTouchConfig runnerTouchCfg;
    /// Swipe tuning asset (unused by the game).
    SwipeConfig swipeConfig;
    /// Shared templates (unused by the game).
    TemplateHolder templates;
    /// Prices and steps of the upgrade panel.
    UpgradeConfig upgradeConfig;

    /// The scene's main tuning asset, or nullptr when the scene holds none.
    static const GameConfig* CurrentConfig() {
        const GameConfigBehaviour* holder = Instance();
        return holder ? &holder->cfg : nullptr;
    }
};

}  // namespace Reusable::Managers
