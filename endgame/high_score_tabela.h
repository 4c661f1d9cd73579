#pragma once

#include "platform/core/component.h"

/// The distance board: stands at the stored best distance and proposes new bests.
class HighScoreTabela : public platform::Component {
public:
    /// Proposes `meter` as the new best distance; `isStart` marks the board's own start-up.
    void HighScore(float meter, bool isStart);

    /// Registers this board with the game manager.
    void OnStart() override;
};
