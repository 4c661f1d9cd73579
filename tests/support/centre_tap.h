// The start tap a player (and the centre bot) gives a level: once the level waits for its start,
// a finger touches down at the screen's lower middle and lifts on the next frame. Tests that
// play a level headless feed it one frame at a time.
#pragma once

#include <glm/vec2.hpp>

#include "platform/core/engine.h"
#include "run/game_manager.h"

namespace testsupport {

class CentreTap {
public:
    /// Feeds this frame's input, `t` seconds into the play: lifts a held finger, or touches down
    /// once half a second has passed and the level waits for its start.
    void Feed(platform::Engine& engine, float t) {
        const GameManager* game = GameManager::Instance();
        if (held_) {
            engine.input().FeedPointerUp(kFinger);
            held_ = false;
        } else if (t > 0.5f && game && !game->isGameStarted && !game->isGameFinished &&
                   !game->IsFinalState()) {
            engine.input().FeedPointerMove(kFinger);
            engine.input().FeedPointerDown(kFinger);
            held_ = true;
        }
    }

private:
    static constexpr glm::vec2 kFinger{540.0f, 1300.0f};
    bool held_ = false;
};

}  // namespace testsupport
