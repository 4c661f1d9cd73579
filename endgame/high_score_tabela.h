#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

/// The distance board: stands at the stored best distance from the end road creator (it sits
/// under an object at the creator's position facing along z) and, when a run ends further
/// out, slides to the new distance and celebrates.
class HighScoreTabela : public platform::Component {
public:
    /// Camera object under the board, shown when a new best is celebrated.
    platform::Handle<platform::SceneObject> highScoreCamera;

    /// Proposes `meter` as the new best distance; `isStart` marks the board's own start-up,
    /// which slides without celebrating.
    void HighScore(float meter, bool isStart);

    /// Registers with the game manager and, 0.5 s later, slides to the stored best.
    void OnStart() override;

private:
    platform::Routine StartSequence();
    void Celebrate();
};
