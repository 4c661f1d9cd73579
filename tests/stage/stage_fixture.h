// Shared set-up for the collecting-stage tests: an engine with the tuning holder, and helpers to
// make stage parts by hand or from the stage templates.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/game_config_behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace stage_testing {

/// Makes a component on a new object, letting `setup` set fields before OnCreate runs.
template <class T>
T& Make(platform::Scene& scene, const std::string& name,
        const std::function<void(T&)>& setup = nullptr, platform::Transform* parent = nullptr) {
    platform::BuildScope build(scene);
    auto& object = scene.CreateObject(name, parent);
    T& component = object.AddComponent<T>();
    if (setup) setup(component);
    return component;
}

/// An engine with the tuning holder; physics steps of 0.02 s, frames of 0.02 s.
class StageTest : public ::testing::Test {
protected:
    StageTest() {
        config = &Make<Reusable::Managers::GameConfigBehaviour>(scene(), "Config");
        auto& cfg = config->cfg;
        cfg.StageActionTime = 3.0f;
        cfg.StageActionDelayTime = 0.2f;
        cfg.PlayerEnterStage2FireDelay = 0.1f;
        cfg.StickmenData.resize(5);
    }
    platform::Scene& scene() { return engine.scene(); }
    void Frames(int count) { engine.RunFrames(count, 0.02f); }
    void RunFor(float seconds) { engine.RunFor(seconds, 0.02f); }

    platform::Engine engine;
    Reusable::Managers::GameConfigBehaviour* config = nullptr;
};

}  // namespace stage_testing
