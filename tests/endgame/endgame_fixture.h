// Shared set-up for the end-game tests: an engine with the tuning holder, the level event hub,
// the game manager, the money and upgrade managers, haptics and the money popups.
#pragma once

#include <gtest/gtest.h>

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
#include "support/game_test_fixture.h"

namespace endgame_testing {

using game_testing::Make;

/// Base fixture: every manager the end game reaches, with a stickman power of 10 and money of 5
/// per end object at an income value of 1.5.
class EndGameTest : public game_testing::GameTest {
protected:
    EndGameTest() {
        auto& cfg = MakeConfig();
        cfg.endGamaMoneyValue = 5.0f;
        cfg.StickmenData.resize(4);
        for (auto& data : cfg.StickmenData) data.Power = 10.0f;
        MakeHub();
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

    GameManager* manager = nullptr;
    IncrementalManager* upgrades = nullptr;
    MoneyManager* money = nullptr;
    General::DamageNumberManager* popups = nullptr;
};

}  // namespace endgame_testing
