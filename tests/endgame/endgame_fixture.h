// Shared set-up for the end-game tests: an engine with the tuning holder, the level event hub,
// the game manager, the money and upgrade managers, haptics and the money popups.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/templates/economy_templates.h"
#include "content/templates/endgame_templates.h"
#include "economy/incremental_manager.h"
#include "economy/money_manager.h"
#include "endgame/damage_number_manager.h"
#include "frame/game_config_behaviour.h"
#include "frame/game_flow_actions.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/haptics/haptic_service.h"
#include "run/game_manager.h"

namespace endgame_testing {

/// Makes a component on a new object, letting `setup` set fields before OnCreate runs.
template <class T>
T& Make(platform::Scene& scene, const std::string& name,
        const std::function<void(T&)>& setup = nullptr) {
    platform::BuildScope build(scene);
    auto& object = scene.CreateObject(name);
    T& component = object.AddComponent<T>();
    if (setup) setup(component);
    return component;
}

/// Base fixture: every manager the end game reaches, with a stickman power of 10 and money of 5
/// per end object at an income value of 1.5.
class EndGameTest : public ::testing::Test {
protected:
    EndGameTest() {
        config = &Make<Reusable::Managers::GameConfigBehaviour>(scene(), "Config");
        config->cfg.endGamaMoneyValue = 5.0f;
        config->cfg.StickmenData.resize(4);
        for (auto& data : config->cfg.StickmenData) data.Power = 10.0f;
        hub = &Make<Reusable::Actions::GameFlowActions>(scene(), "GameFlowActions");
        manager = &Make<GameManager>(scene(), "GameManager");
        upgrades = &Make<IncrementalManager>(scene(), "Upgrades", [](IncrementalManager& m) {
            for (float initial : {1.0f, 1.0f, 1.5f}) {
                auto item = std::make_shared<IncrementalItem>();
                item->_name = "Item" + std::to_string(m.incrementalList.size());
                item->InitialValue = initial;
                m.incrementalList.push_back(item);
            }
        });
        money = scene().Instantiate(*content::MoneyCounterTemplate()).GetComponent<MoneyManager>();
        scene().Instantiate(*content::HapticsTemplate());
        popups = scene()
                     .Instantiate(*content::DamageNumberManagerTemplate())
                     .GetComponent<General::DamageNumberManager>();
    }

    platform::Scene& scene() { return engine.scene(); }
    /// Kinds of the haptic pulses played so far, oldest first.
    std::vector<platform::HapticFeedback> Pulses() {
        std::vector<platform::HapticFeedback> kinds;
        if (auto* recorder = platform::HapticService::Shared().headless()) {
            for (const auto& pulse : recorder->pulses()) kinds.push_back(pulse.kind);
        }
        return kinds;
    }
    void Frames(int count, float dt = 0.02f) { engine.RunFrames(count, dt); }
    void RunFor(float seconds) { engine.RunFor(seconds, 0.02f); }

    platform::Engine engine;
    Reusable::Managers::GameConfigBehaviour* config = nullptr;
    Reusable::Actions::GameFlowActions* hub = nullptr;
    GameManager* manager = nullptr;
    IncrementalManager* upgrades = nullptr;
    MoneyManager* money = nullptr;
    General::DamageNumberManager* popups = nullptr;
};

}  // namespace endgame_testing
