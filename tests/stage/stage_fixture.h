// Shared set-up for the collecting-stage tests: an engine with the tuning holder, and helpers to
// make stage parts by hand or from the stage templates.
#pragma once

#include <gtest/gtest.h>

#include "frame/game_config_behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "support/game_test_fixture.h"

namespace stage_testing {

using game_testing::Make;

/// An engine with the tuning holder; physics steps of 0.02 s, frames of 0.02 s.
class StageTest : public game_testing::GameTest {
protected:
    StageTest() {
        auto& cfg = MakeConfig();
        cfg.StageActionTime = 3.0f;
        cfg.StageActionDelayTime = 0.2f;
        cfg.PlayerEnterStage2FireDelay = 0.1f;
        cfg.StickmenData.resize(5);
    }
};

}  // namespace stage_testing
