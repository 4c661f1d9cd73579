/*
 * Carries one level from building its layout to reporting its result. Creation registers the
 * manager in a static handle and builds the layout, and touches then drive the started, final and
 * finished flags. The first press after the start lock lifts raises GameStartAction with true, and
 * the end of the level raises it with false. While a finger is down, each update turns pointer
 * movement into a world-space difference.
 */
#include "run/game_manager.h"

#include "economy/incremental_manager.h"
#include "endgame/end_game_creator.h"
#include "endgame/high_score_tabela.h"
#include "frame/game_flow_actions.h"
#include "frame/level_manager.h"
#include "frame/save_system.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/touch_surface.h"
#include "run/player_controller.h"

namespace {

platform::Handle<GameManager>& Slot() {
    static platform::Handle<GameManager> slot;
    return slot;
}

}  // namespace

GameManager* GameManager::Instance() {
    return Slot().Get();
}

void GameManager::SetCurrentHighScoreTabela(HighScoreTabela* board) {
    highScoreTabela_ = board;
}

void GameManager::SetCurrentEndGameCreator(EndGameCreator* creator) {
    endGameCreator_ = creator;
}

void GameManager::OnCreate() {
    // The action is static and outlives a scene, so earlier listeners are dropped here; whoever
    // wants this run's signal must subscribe after this call.
    GameStartAction.Clear();
    Slot() = this;
    platform::tween::KillAll(false);
    engine().input().SetMultiTouchEnabled(false);
    BuildLevel();
}

// The layout index comes from validated level data; an index outside the layouts would read
// past the list, so it is reported and nothing is built.
void GameManager::BuildLevel() {
    auto* levelManager = Reusable::Managers::LevelManager::Instance();
    const int index = levelManager ? levelManager->currentLevelType1Content.levelIndex : 0;
    if (index < 0 || index >= static_cast<int>(levels.size()) || !levels[index]) {
        // An empty list is passed over silently; a bad index or an empty entry in a filled list is
        // logged.
        if (!levels.empty()) engine().log().Error("GameManager: no level layout {}", index);
        return;
    }
    LevelChoice choice{levels[index],
                       index < static_cast<int>(canFailLevels.size()) && canFailLevels[index]};
    if (levelForCounter) {
        const int counter =
            Reusable::Save::SaveSystem::LoadedCounter(Reusable::Managers::LevelType_1);
        // A choice without a layout is dropped whole, so its canFail is ignored too and the
        // default pair stands.
        LevelChoice repeated = levelForCounter(index, counter);
        if (repeated.layout) choice = std::move(repeated);
    }
    canFail = choice.canFail;
    platform::SceneObject& layout = Object().scene().Instantiate(*choice.layout);
    layout.SetActive(true);
    currentLevelObject = &layout;
}

void GameManager::OnEnable() {
    if (platform::TouchSurface* surface = touchInput.Get()) {
        surface->onPointerDown.Add(this, [this](glm::vec2) { TouchDown(); });
        surface->onPointerUp.Add(this, [this](glm::vec2) { TouchUp(); });
    }
}

void GameManager::OnDisable() {
    if (platform::TouchSurface* surface = touchInput.Get()) {
        surface->onPointerDown.Remove(this);
        surface->onPointerUp.Remove(this);
    }
}

void GameManager::OnStart() {
    // A press during this 0.1 s is sampled but does not start the run; that takes another press
    // after the lock has lifted.
    Invoke("GameLockOpen", 0.1f, [this] { GameLockOpen(); });
}

glm::vec3 GameManager::Sample() const {
    const platform::Camera* camera = OrtoCam.Get();
    // Without a camera every sample is zero, so Diff stays zero as well.
    if (!camera) return glm::vec3(0.0f);
    const glm::vec2 pixels = engine().input().pointerPosition();
    return camera->ScreenToWorldPoint(glm::vec3(pixels, 0.0f));
}

void GameManager::OnUpdate() {
    if (!IsTouched) return;
    lastPos = Sample();
    // If the finger was at x 1.0 and is now at 1.3, Diff.x is 0.3; holding still gives 0 on the
    // next update.
    Diff = lastPos - firstPos;
    // A new sample in the same frame reads the same pointer through the same camera.
    firstPos = lastPos;
}

void GameManager::TouchDown() {
    IsTouched = true;
    // Sampling at the press keeps the first update from measuring a jump from where the previous
    // touch ended.
    firstPos = Sample();
    if (isGameStarted || isFinalState_ || isGameFinished || gameStartLock_) return;
    isGameStarted = true;
    if (IncrementalManager* upgrades = IncrementalManager::instance()) {
        upgrades->DeactivateUpgradeButtons();
    }
    GameStartAction.Invoke(true);
}

void GameManager::TouchUp() {
    IsTouched = false;
    // OnUpdate returns early without a touch, so the last drag would stay in Diff if it were not
    // cleared here.
    Diff = glm::vec3(0.0f);
}

void GameManager::LevelEnd(bool isWon) {
    if (isGameFinished) return;
    // Both flags change before anyone is told, so a listener that calls LevelEnd again returns at
    // the guard and the first result stands.
    isGameStarted = false;
    isGameFinished = true;
    if (auto* hub = Reusable::Actions::GameFlowActions::Instance()) {
        if (isWon) {
            hub->LevelCompleted(Reusable::Managers::LevelType_1);
        } else {
            hub->LevelFailed();
        }
    }
    GameStartAction.Invoke(false);
}

// In the run-out the last stickman falling always ends the level as won, the way a closed end
// object takes it; before it, only a level that can be lost ends, and as lost.
void GameManager::CrowdEmptied() {
    if (!canFail) return;
    LevelEnd(isFinalState_);
}

void GameManager::PlayerEnterFinal() {
    if (isFinalState_) return;
    // Set before the crowd is told, so code reached through StickmanFinalEnter already sees the
    // final state.
    isFinalState_ = true;
    if (PlayerController* crowd = PlayerController::Instance()) crowd->StickmanFinalEnter();
}

void GameManager::GameLockOpen() {
    gameStartLock_ = false;
}
