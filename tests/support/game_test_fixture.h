// Shared set-up for the game tests: a builder that sets a component's fields before its creation
// step runs, and a base fixture with an engine, the tuning holder, the level event hub and the
// haptic pulses played so far. Header only: every test folder builds its own executable.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/game_config_behaviour.h"
#include "frame/game_flow_actions.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/haptics/haptic_service.h"

namespace game_testing {

/// Makes a component on a new object (optionally under a parent), letting `setup` set fields
/// before OnCreate runs.
template <class T>
T& Make(platform::Scene& scene, const std::string& name,
        const std::function<void(T&)>& setup = nullptr, platform::Transform* parent = nullptr) {
    platform::BuildScope build(scene);
    auto& object = scene.CreateObject(name, parent);
    T& component = object.AddComponent<T>();
    if (setup) setup(component);
    return component;
}

/// Base fixture: an engine, frames of 20 ms, and makers for the parts every level scene has.
class GameTest : public ::testing::Test {
protected:
    explicit GameTest(platform::EngineOptions options = {}) : engine(std::move(options)) {}

    platform::Scene& scene() { return engine.scene(); }

    /// The tuning holder ("Config"); returns its tuning for the fixture to set.
    Reusable::Managers::GameConfig& MakeConfig() {
        config = &Make<Reusable::Managers::GameConfigBehaviour>(scene(), "Config");
        return config->cfg;
    }
    /// The level event hub, as every level scene creates it first.
    Reusable::Actions::GameFlowActions& MakeHub() {
        hub = &Make<Reusable::Actions::GameFlowActions>(scene(), "GameFlowActions");
        return *hub;
    }

    /// Kinds of the haptic pulses played so far, oldest first (none without a headless recorder).
    static std::vector<platform::HapticFeedback> Pulses() {
        std::vector<platform::HapticFeedback> kinds;
        if (auto* recorder = platform::HapticService::Shared().headless()) {
            for (const auto& pulse : recorder->pulses()) kinds.push_back(pulse.kind);
        }
        return kinds;
    }

    /// Runs `count` frames of `dt` seconds.
    void Frames(int count, float dt = 0.02f) { engine.RunFrames(count, dt); }
    /// Runs frames of 20 ms for about `seconds`.
    void RunFor(float seconds) { engine.RunFor(seconds, 0.02f); }

    platform::Engine engine;
    Reusable::Managers::GameConfigBehaviour* config = nullptr;
    Reusable::Actions::GameFlowActions* hub = nullptr;
};

}  // namespace game_testing
