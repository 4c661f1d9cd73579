#pragma once

#include "platform/core/component.h"

/// Sits where the track ends: lays the end roads of the run-out and registers with the game
/// manager; a stickman touching it puts the game in its final state.
class EndGameCreator : public platform::Component {
public:
    /// Registers this builder with the game manager.
    void OnStart() override;
};
