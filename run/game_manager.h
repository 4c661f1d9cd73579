#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"

namespace platform {
class Camera;
class Text;
class TouchSurface;
}  // namespace platform

class EndGameCreator;
class HighScoreTabela;

/// The per-scene manager of one run: builds the level layout, turns the finger into a per-frame
/// drag in world units, starts the run on the first valid touch and ends the level once.
class GameManager : public platform::Component {
public:
    /// Raised with true when the run starts and with false when the level ends.
    static inline platform::Action<bool> GameStartAction;

    /// The manager of the current scene, or nullptr.
    static GameManager* Instance();

    /// The orthographic camera through which finger positions become world positions.
    platform::Handle<platform::Camera> OrtoCam;
    /// Optional full-screen input element whose press and release drive TouchDown / TouchUp.
    platform::Handle<platform::TouchSurface> touchInput;
    /// World position of the finger at the previous sample.
    glm::vec3 firstPos{0.0f};
    /// World position of the finger in the current frame.
    glm::vec3 lastPos{0.0f};
    /// The finger's movement in world units during this frame; zero while no finger is down.
    glm::vec3 Diff{0.0f};
    /// A finger is down.
    bool IsTouched = false;
    /// The run is going.
    bool isGameStarted = false;
    /// The level has ended (won or lost).
    bool isGameFinished = false;
    /// The level layouts, indexed by level index.
    std::vector<platform::TemplateRef> levels;
    /// Which layouts can be lost, by level index; a layout without an entry cannot be lost.
    std::vector<bool> canFailLevels;
    /// The level of this scene can be lost; set from `canFailLevels` when the layout is built.
    bool canFail = false;
    /// A layout chosen for the level being played, and whether that level can be lost.
    struct LevelChoice {
        platform::TemplateRef layout;
        bool canFail = false;
    };
    /// Optional: the layout to build for a level index and the level counter being played (the
    /// repeat cycle builds harder copies); when empty or giving no layout, `levels[index]` is
    /// built and `canFailLevels` says whether it can be lost.
    std::function<LevelChoice(int index, int levelCounter)> levelForCounter;
    /// The layout made for this scene.
    platform::Handle<platform::SceneObject> currentLevelObject;

    /// The crowd has entered the end game.
    bool IsFinalState() const { return isFinalState_; }
    /// The level built for this scene can be lost: obstacles take the last stickman too.
    bool CanFail() const { return canFail; }
    /// The crowd has just lost its last member to an obstacle: a level that can be lost ends,
    /// as lost before the run-out and as won in it; elsewhere nothing happens.
    void CrowdEmptied();
    /// The high-score board of this level (set by the board itself).
    HighScoreTabela* currentHighScoreTabela() const { return highScoreTabela_.Get(); }
    void SetCurrentHighScoreTabela(HighScoreTabela* board);
    /// The builder of the end roads of this level (set by the builder itself).
    EndGameCreator* currentEndGameCreator() const { return endGameCreator_.Get(); }
    void SetCurrentEndGameCreator(EndGameCreator* creator);

    /// Finger down: starts sampling and, once the start lock is lifted, starts the run.
    void TouchDown();
    /// Finger up: the drag becomes zero.
    void TouchUp();
    /// Ends the level once, as won or lost.
    void LevelEnd(bool isWon);
    /// Enters the final state once: final camera and final sideways limits.
    void PlayerEnterFinal();
    /// Lifts the start lock.
    void GameLockOpen();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    glm::vec3 Sample() const;
    void BuildLevel();

    bool gameStartLock_ = true;
    int levelMoney_ = 0;
    platform::Handle<platform::Text> winMoneyText_;
    platform::Handle<platform::Text> failMoneyText_;
    bool isFinalState_ = false;
    platform::Handle<HighScoreTabela> highScoreTabela_;
    platform::Handle<EndGameCreator> endGameCreator_;
};
